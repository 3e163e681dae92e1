/*
 * Checks the two number writers and the millionths conversion against each other. Tables pin exact
 * texts for integers and reals, then a third test rebuilds an integer from the written text and
 * compares it with truncated_millionths. The last probes fractions just under one.
 */
#include "output/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace protodiag {
namespace {

TEST(IntegerText, DigitsWithSignAndNoFill) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-12, "-12"},
      {226, "226"},
      {1000000, "1000000"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    // Starting from "x=" shows that the digits are added after existing text and do not replace
    // it.
    STRING out = "x=";
    append_in(c.value, out);
    EXPECT_EQ(out, std::string("x=") + c.text) << c.value;
  }
}

TEST(RealText, SixDecimalsTruncatedNeverRounded) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12.5, "12.500000"},
      {0.25, "0.250000"},
      {3, "3.000000"},
      {105.99999999, "105.999999"},
      {-2.5, "-2.500000"},
      {-0.5, "-0.500000"},
      {2.9999999, "2.999999"},
      {7, "7.000000"},
      {0.05, "0.050000"},
      {0.1, "0.100000"},
      {1.0 / 3, "0.333333"},
      {123456.999999999, "123456.999999"},
      {0.0, "0.000000"},
      {-0.0, "0.000000"},
      {-1e-7, "-0.000000"},  // the sign comes before the truncation
      {0.0000019, "0.000001"},
      {1e20, "100000000000000000000.000000"},  // beyond int64_t, still its digits
      {-9.5e18, "-9500000000000000000.000000"},
  };
  for (const auto& c : cases) {
    STRING out;
    append_in(c.value, out);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

TEST(RealText, MillionthsAreTheNumberTheTextWrites) {
  for (double value : {12.5, 0.25, 3.0, 105.99999999, -2.5, -0.5, 2.9999999, 0.05, 1.0 / 3,
                       123456.999999999, 0.0, -0.0, -1e-7, 0.0000019, 104.166712345, -19.5,
                       std::nextafter(106.0, 0.0), 9.2e12, -9.2e12}) {
    STRING text;
    append_in(value, text);
    const bool negative = text[0] == '-';
    // The sign is taken off first because "-0" parses to plain 0: for -0.5 the text "-0.500000"
    // would otherwise come back as +500000.
    const STRING digits = text.substr(negative ? 1 : 0);
    const size_t dot = digits.find('.');
    // With exactly six decimals, the two halves join as whole * 1000000 + fraction: "105.999999"
    // gives 105000000 + 999999 = 105999999. At 9.2e12 the result is 9.2e18, still inside int64_t.
    const int64_t magnitude =
        std::stoll(digits.substr(0, dot)) * 1000000 + std::stoll(digits.substr(dot + 1));
    EXPECT_EQ(truncated_millionths(value), negative ? -magnitude : magnitude) << text;
  }
}

TEST(RealText, FractionNeverReachesSevenDigits) {
  // The largest doubles below whole numbers must still truncate to 999999.
  for (double whole : {0.0, 1.0, 105.0, 4096.0, 1e9}) {
    // For whole = 105 this is the double just under 106. Rounding its fraction up would give
    // 1000000, a seventh digit, which the size check below catches.
    const double below = std::nextafter(whole + 1, 0.0);
    STRING out;
    append_in(below, out);
    const size_t dot = out.find('.');
    ASSERT_NE(dot, STRING::npos) << out;
    EXPECT_EQ(out.size() - dot - 1, 6u) << out;
  }
}

}  // namespace
}  // namespace protodiag
