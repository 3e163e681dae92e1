#include "support/byte_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace protodiag {
namespace {

// search_from serves both the fast passes and their reference forms, so the
// differential tests cannot see a fault in it: it is checked here directly.
TEST(SearchFrom, AnswersTheTable) {
  const struct {
    const char* text;
    const char* pattern;
    size_t from;
    size_t found;
  } cases[] = {
      {"abcabc", "abc", 1, 1},      // at the start
      {"abcabc", "abc", 2, 4},      // the next one
      {"abcabc", "abc", 4, 4},      // exactly at from
      {"abcabc", "abc", 5, 0},      // none left
      {"abcabc", "abc", 0, 1},      // from 0 counts as 1
      {"abcabc", "bc", 6, 0},       // would run past the end
      {"abcabc", "c", 6, 6},        // the last byte
      {"abcabc", "abcd", 1, 0},     // longer than what is left
      {"aaa", "aa", 2, 2},          // overlapping occurrences
      {"", "a", 1, 0},              // empty text
      {"abc", "", 1, 1},            // empty pattern: at from
      {"abc", "", 4, 4},            // ... up to size + 1
      {"abc", "", 5, 0},            // ... and not past it
      {"abc", "a", 7, 0},           // from far past the end
      {"a:=b;", ":=", 1, 2},        // a two-byte mark
      {"\xE9:\xE9", "\xE9", 2, 3},  // Latin-1 bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(search_from(c.text, c.pattern, c.from), c.found)
        << '"' << c.text << "\" \"" << c.pattern << "\" from " << c.from;
  }
  const std::string with_nul("a\0b\0", 4);
  EXPECT_EQ(search_from(with_nul, std::string("\0", 1), 3), 4u);
}

// ForwardSearch must give search_from's answers for every non-decreasing
// sequence of positions: repeated ones, ones that land on an occurrence, ones
// that skip occurrences and ones past the end.
TEST(ForwardSearch, AgreesWithSearchFromOnRisingPositions) {
  const std::string text = ";a;;b:=;c;" + std::string(70, ' ') + ";";
  const std::vector<size_t> sequences[] = {
      {0, 1, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 80, 81, 82, 83},
      {4, 4, 4, 9, 9, 81, 81},
      {2, 11, 12, 82},
      {1, 90, 90},
  };
  for (const char* pattern : {";", ":=", "x", ""}) {
    for (const std::vector<size_t>& positions : sequences) {
      ForwardSearch search(text, pattern);
      for (size_t position : positions) {
        EXPECT_EQ(search.from(position), search_from(text, pattern, position))
            << '"' << pattern << "\" at " << position;
      }
    }
  }
}

// Every byte value, at every offset of a long string (the vector loop's
// head, body and tail): only A-Z and a-z change.
TEST(CaseMapping, ChangesOnlyAsciiLetters) {
  std::string all;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  }
  std::string lower = all;
  std::string upper = all;
  to_lower_ascii(lower);
  to_upper_ascii(upper);
  for (size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    const char expected_lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    const char expected_upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    ASSERT_EQ(lower[i], expected_lower) << i;
    ASSERT_EQ(upper[i], expected_upper) << i;
  }
}

}  // namespace
}  // namespace protodiag
