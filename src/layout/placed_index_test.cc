#include "layout/placed_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "layout/placed_index_reference.h"

namespace protodiag {
namespace {

// Grids from one pixel to wider and taller than any box: the rows of a band
// hold everything or almost nothing, and with a typical width of one pixel
// most boxes go to the wide lists.
struct Grid {
  int64_t typical_width;
  int64_t band_height;
};
constexpr Grid kGrids[] = {{1, 1}, {8, 16}, {64, 64}, {300, 200}, {100000, 1 << 20}};

std::vector<uint32_t> fast_answer(const PlacedIndex& index, uint32_t a, uint32_t after) {
  RankList out{7};  // the answer is appended to what is there
  index.conflicts_after(a, after, &out);
  return out.to_vector();
}

std::vector<uint32_t> reference_answer(const PlacedIndex& index, uint32_t a, uint32_t after) {
  std::vector<uint32_t> out{7};
  conflicts_after_reference(index, a, after, &out);
  return out;
}

// Boxes dropped in a small area, some 0 wide, some far wider or taller than
// the others (taller than a band can be), then pushed about at random, now
// and then very far right; after each push the index answers as the scan of
// every box, for the box pushed (from the start, as a push asks) and for
// others from any rank on.
TEST(PlacedIndex, AnswersAsTheScanOfEveryBoxAfterAnyPushes) {
  std::mt19937_64 rng(7);
  auto draw = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  for (const Grid& grid : kGrids) {
    for (int round = 0; round < 60; ++round) {
      const auto count = static_cast<uint32_t>(draw(1, 40));
      PlacedIndex index(grid.typical_width, grid.band_height);
      for (uint32_t i = 0; i < count; ++i) {
        const int64_t kind = draw(0, 9);
        const int64_t width = kind == 0 ? 0 : kind == 1 ? draw(500, 3000) : draw(1, 120);
        const int64_t y = draw(0, 400);
        const int64_t height = kind == 2 ? draw(30000, 70000) : draw(0, 200);
        index.add({draw(0, 1500), width, y, y + height});
      }
      for (int step = 0; step < 80; ++step) {
        const auto moved = static_cast<uint32_t>(draw(0, count - 1));
        const int64_t x =
            draw(0, 30) == 0 ? draw(int64_t{1} << 40, int64_t{1} << 41) : draw(0, 2000);
        RankList list{7};
        const size_t found = index.move_and_list(moved, x, &list);
        const std::vector<uint32_t> listed = list.to_vector();
        const std::string where = "grid " + std::to_string(grid.typical_width) + "x" +
                                  std::to_string(grid.band_height) + ", round " +
                                  std::to_string(round) + ", step " + std::to_string(step);
        ASSERT_EQ(listed, reference_answer(index, moved, kNoBox)) << where;
        ASSERT_EQ(found, listed.size() - 1) << where;
        const auto a = static_cast<uint32_t>(draw(0, count - 1));
        const auto after = draw(0, 3) == 0 ? kNoBox : static_cast<uint32_t>(draw(0, count - 1));
        ASSERT_EQ(fast_answer(index, a, after), reference_answer(index, a, after)) << where;
      }
    }
  }
}

// The cases of the conflict rule at their borders, a box of width 0 at
// each end of a zone, and extents that only touch.
TEST(PlacedIndex, FindsTheConflictsAtTheBordersOfTheZone) {
  const struct {
    const char* label;
    BoxGeometry other;
    bool found;
  } cases[] = {
      // The queried box is at x 100, 50 wide: its zone runs from 80 to 170.
      {"right edge on the zone's start", {30, 50, 0, 10}, false},
      {"right edge one pixel inside", {31, 50, 0, 10}, true},
      {"x on the zone's end", {170, 50, 0, 10}, false},
      {"x one pixel inside", {169, 50, 0, 10}, true},
      {"0 wide on the zone's start", {80, 0, 0, 10}, true},
      {"0 wide on the zone's end", {170, 0, 0, 10}, true},
      {"0 wide past the zone's end", {171, 0, 0, 10}, false},
      {"spans the zone", {0, 400, 0, 10}, true},
      {"extents touch", {100, 50, 10, 20}, true},
      {"extents apart", {100, 50, 11, 20}, false},
  };
  for (const Grid& grid : kGrids) {
    for (const auto& c : cases) {
      PlacedIndex index(grid.typical_width, grid.band_height);
      index.add({100, 50, 0, 10});
      index.add(c.other);
      const std::vector<uint32_t> expected =
          c.found ? std::vector<uint32_t>{7, 1} : std::vector<uint32_t>{7};
      EXPECT_EQ(fast_answer(index, 0, kNoBox), expected)
          << c.label << ", grid " << grid.typical_width << "x" << grid.band_height;
    }
  }
}

}  // namespace
}  // namespace protodiag
