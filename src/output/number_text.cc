#include "output/number_text.h"

#include <charconv>
#include <cmath>

namespace protodiag {
namespace {

// A real as its text has it: sign, integer part, six-digit fraction.
struct RealParts {
  bool negative = false;
  double whole = 0;      // an integer, taken in double precision
  int64_t fraction = 0;  // 0 to 999999
};

RealParts real_parts(double value) {
  RealParts parts;
  if (value < 0) {
    parts.negative = true;
    value = -value;
  }
  // The integer part is taken in double precision so that values beyond the
  // range of int64_t still print their digits; value - whole is then exact,
  // which keeps (value - whole) * 1000000 below 1000000.
  parts.whole = std::trunc(value);
  if (parts.whole == 0) parts.whole = 0;  // -0.0 (from -0.0 itself) prints as "0"
  parts.fraction = static_cast<int64_t>((value - parts.whole) * 1000000.0);
  return parts;
}

}  // namespace

void append_in(int64_t value, STRING& out) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void append_in(double value, STRING& out) {
  const RealParts parts = real_parts(value);
  if (parts.negative) out.push_back('-');
  char digits[400];
  auto result =
      std::to_chars(digits, digits + sizeof digits, parts.whole, std::chars_format::fixed, 0);
  out.append(digits, result.ptr);
  out.push_back('.');

  char fraction_digits[24];
  auto end =
      std::to_chars(fraction_digits, fraction_digits + sizeof fraction_digits, parts.fraction).ptr;
  const size_t length = static_cast<size_t>(end - fraction_digits);
  if (length < 6) out.append(6 - length, '0');
  out.append(fraction_digits, end);
}

int64_t truncated_millionths(double value) {
  const RealParts parts = real_parts(value);
  const int64_t magnitude = static_cast<int64_t>(parts.whole) * 1000000 + parts.fraction;
  return parts.negative ? -magnitude : magnitude;
}

}  // namespace protodiag
