#include "layout/apart.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace protodiag {
namespace {

// A box at x, `width` pixels wide, on the common row.
BoxGeometry at(int64_t x, int64_t width) { return {x, width, 10, 82}; }

TEST(Apart, TableOfNeighbours) {
  const struct {
    const char* label;
    BoxGeometry a, b;
    bool apart;
  } cases[] = {
      {"far apart", at(10, 70), at(200, 70), true},
      {"exactly 20 apart", at(10, 70), at(100, 70), true},
      {"19 apart", at(10, 70), at(99, 70), false},
      {"20 apart, other side", at(100, 70), at(10, 70), true},
      {"overlapping", at(10, 70), at(50, 70), false},
      {"one spans the other's zone", at(10, 400), at(100, 20), false},
      // A 0-wide box at the end of a neighbour's zone: its x is also its
      // right edge, and that lies inside the neighbour's zone.
      {"0 wide at the zone end", at(10, 70), at(100, 0), false},
      {"0 wide one past the zone end", at(10, 70), at(101, 0), true},
      {"0 wide at the zone start", at(100, 70), at(80, 0), false},
      {"0 wide one before the zone start", at(100, 70), at(79, 0), true},
      {"0 wide, then a box 20 to its right", at(100, 0), at(120, 70), false},
      {"0 wide, then a box 21 to its right", at(100, 0), at(121, 70), true},
      {"two 0 wide boxes 20 apart", at(100, 0), at(120, 0), false},
      {"two 0 wide boxes 21 apart", at(100, 0), at(121, 0), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apart(c.a, c.b), c.apart) << c.label;
    EXPECT_EQ(apart(c.b, c.a), c.apart) << c.label << " (swapped)";
  }
}

// The blocked span is exactly the set of x where apart() fails.
TEST(BlockedSpan, IsExactlyWhereTheBoxesAreNotApart) {
  std::mt19937 rng(3);
  for (int round = 0; round < 3000; ++round) {
    const int64_t fixed_width = round % 5 == 0 ? 0 : static_cast<int64_t>(rng() % 120);
    const int64_t width = round % 7 == 0 ? 0 : static_cast<int64_t>(rng() % 120);
    const BoxGeometry fixed = at(200 + static_cast<int64_t>(rng() % 50), fixed_width);
    const BlockedSpan span = blocked_span(fixed, width);
    for (int64_t x = 0; x < 500; ++x) {
      const bool inside = span.lo <= x && x <= span.hi;
      ASSERT_EQ(!apart(at(x, width), fixed), inside)
          << "x " << x << " width " << width << " fixed at " << fixed.x << " width " << fixed_width;
    }
  }
}

TEST(FirstFreeX, SkipsEverySpanThatHoldsTheCandidate) {
  const struct {
    std::vector<BlockedSpan> spans;
    int64_t from, free;
  } cases[] = {
      {{}, 5, 5},
      {{{10, 20}}, 5, 5},
      {{{10, 20}}, 10, 21},
      {{{10, 20}}, 21, 21},
      {{{21, 30}, {10, 20}}, 12, 31},  // touching spans, listed out of order
      {{{22, 30}, {10, 20}}, 12, 21},  // a one-pixel gap
      {{{10, 40}, {15, 20}}, 12, 41},  // one span inside another
  };
  for (auto c : cases) EXPECT_EQ(first_free_x(c.spans, c.from), c.free) << c.from;
}

TEST(FirstApartX, LooksOnlyAtBoxesWhoseExtentMeets) {
  PlacedIndex index(64, 64);
  index.add({10, 70, 10, 82});    // beside
  index.add({100, 70, 83, 150});  // below the new box's extent
  index.add({100, 0, 10, 82});    // 0 wide, beside
  const uint32_t a = index.add({10, 30, 10, 82});
  // Past the first box (80 + 20), then one more past the 0-wide box.
  EXPECT_EQ(first_apart_x(index, a), 121);
}

}  // namespace
}  // namespace protodiag
