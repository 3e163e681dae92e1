/*
 * Checks 1-based blank searches and blank-stripping copies against small hand-written tables and
 * against plain loops over a text of several blocks. next_blank and without_blanks supply the
 * expected answers for the sweeps. The finder and squeezer sweeps repeat with several direct
 * limits, since the limit must not change a result.
 */
#include "parser/byte_index.h"

#include <gtest/gtest.h>

#include <string>

namespace protodiag {
namespace {

constexpr ByteClass kBlanks(" \n");

// A text over three blocks: blanks at the block edges, a long blank stretch
// across a boundary, and one block without any.
std::string long_text() {
  std::string s(3 * kByteIndexBlock, 'x');
  s[0] = ' ';
  s[kByteIndexBlock - 1] = '\n';
  for (size_t i = kByteIndexBlock + 30; i < kByteIndexBlock + 100; ++i) s[i] = ' ';
  s.back() = ' ';
  return s;
}

// The answers written the obvious way, for the sweeps below.
size_t next_blank(const std::string& s, size_t x) {
  while (x <= s.size() && !kBlanks.has(s[x - 1])) ++x;
  // Without a blank left this is size + 1: "abc" from 1 gives 4.
  return x;
}

std::string without_blanks(const std::string& s, size_t first, size_t last_excluded) {
  std::string out;
  for (size_t p = first; p < last_excluded; ++p) {
    if (!kBlanks.has(s[p - 1])) out.push_back(s[p - 1]);
  }
  return out;
}

TEST(ByteClass, HoldsItsMembersOnly) {
  // 0xE9 is negative where char is signed, so this byte checks that membership works above 0x7F.
  constexpr ByteClass kOdd("a\t\xE9");
  EXPECT_TRUE(kOdd.has('a'));
  EXPECT_TRUE(kOdd.has('\t'));
  EXPECT_TRUE(kOdd.has('\xE9'));
  EXPECT_FALSE(kOdd.has('A'));
  // The literal's terminating zero must not become a member.
  EXPECT_FALSE(kOdd.has('\0'));
  EXPECT_FALSE(kOdd.has('\xFF'));
}

TEST(NextInClass, AnswersTheTable) {
  const struct {
    const char* text;
    size_t x;
    size_t next;
  } cases[] = {
      {"", 1, 1},      {"abc", 1, 4},   {"abc", 4, 4},   {" bc", 1, 1},
      {"a c", 1, 2},   {"a c", 2, 2},   {"a c", 3, 4},   {"ab\n", 1, 3},
      {"a \n ", 3, 3}, {"a \n ", 4, 4}, {"a \n ", 5, 5}, {"\t\t ", 1, 3},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(NextInClass(text, kBlanks).next(c.x), c.next) << '"' << c.text << "\" " << c.x;
  }
}

TEST(NextInClass, AgreesWithAScanAcrossBlocks) {
  const std::string s = long_text();
  const NextInClass index(s, kBlanks);
  // x runs to size + 1, the one position past the text, where the answer is x itself.
  for (size_t x = 1; x <= s.size() + 1; ++x) EXPECT_EQ(index.next(x), next_blank(s, x)) << x;
}

TEST(ClassFinder, DirectAndIndexedScansAgree) {
  const std::string s = long_text();
  for (size_t direct_limit : {size_t{1}, size_t{3}, kByteIndexBlock, s.size()}) {
    ClassFinder finder(s, kBlanks, direct_limit);
    for (size_t x = 1; x <= s.size(); x += 7) {
      for (size_t limit : {x, x + 1, x + 40, s.size()}) {
        if (limit > s.size()) continue;
        // A miss is reported as limit + 1: for "abc", x 1 and limit 2, the scan gives 4, cut to 3.
        EXPECT_EQ(finder.find(x, limit), std::min(next_blank(s, x), limit + 1))
            << x << ".." << limit << " direct " << direct_limit;
      }
    }
  }
}

// A reversed range such as 3..2 keeps nothing, and a tab stays because kBlanks lacks it.
TEST(Squeezed, AnswersTheTable) {
  const struct {
    const char* text;
    size_t first;
    size_t last_excluded;
    const char* kept;
  } cases[] = {
      {"", 1, 1, ""},         {"a b", 1, 4, "ab"},    {"a b", 2, 3, ""},     {"a b", 3, 2, ""},
      {" a\nb ", 1, 6, "ab"}, {"a\tb", 1, 4, "a\tb"}, {"ab cd", 2, 5, "bc"}, {"ab cd", 4, 4, ""},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(Squeezed(text, kBlanks).kept(c.first, c.last_excluded), c.kept)
        << '"' << c.text << "\" " << c.first << ".." << c.last_excluded;
  }
}

TEST(Squeezer, DirectAndIndexedCopiesAgree) {
  const std::string s = long_text();
  for (size_t direct_limit : {size_t{1}, size_t{10}, s.size()}) {
    Squeezer squeezer(s, kBlanks, direct_limit);
    for (size_t first = 1; first <= s.size() + 1; first += 5) {
      // The end is exclusive, so size + 1 takes in the last byte and last == first asks for an
      // empty range.
      for (size_t last : {first, first + 1, first + 70, s.size() + 1}) {
        if (last > s.size() + 1) continue;
        EXPECT_EQ(squeezer.kept(first, last), without_blanks(s, first, last))
            << first << ".." << last << " direct " << direct_limit;
      }
    }
  }
}

}  // namespace
}  // namespace protodiag
