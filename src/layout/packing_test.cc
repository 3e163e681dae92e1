#include "layout/packing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace protodiag {
namespace {

// Boxes on a few rows, many at equal y and equal bottom, wanting x values
// that crowd them; every third box below two random earlier ones.
std::vector<PackedBox> crowded_boxes(std::vector<uint32_t>* parent_ranks) {
  std::mt19937 rng(5);
  auto draw = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  std::vector<PackedBox> boxes(3000);
  for (uint32_t r = 0; r < boxes.size(); ++r) {
    PackedBox& box = boxes[r];
    const int64_t y = 100 * draw(0, 30);
    box.geometry = {10 * draw(0, 300), 7 * draw(0, 12), y, y + 12 * draw(1, 12)};
    box.at_cursor = r < 3 || r % 3 != 0;
    if (box.at_cursor) continue;
    box.parents_begin = static_cast<uint32_t>(parent_ranks->size());
    parent_ranks->push_back(static_cast<uint32_t>(draw(0, r - 1)));
    parent_ranks->push_back(static_cast<uint32_t>(draw(0, r - 1)));
    box.parents_end = static_cast<uint32_t>(parent_ranks->size());
    box.parent_names = draw(1, 3);
  }
  return boxes;
}

TEST(PackBoxes, BoxesTooTallForTheDigitSortLandAsTheOthersDo) {
  std::vector<uint32_t> parent_ranks;
  std::vector<PackedBox> boxes = crowded_boxes(&parent_ranks);
  const std::vector<int64_t> x = pack_boxes(boxes, parent_ranks);
  // Only y order and bottom against y count: moved down past 32 bits as a
  // whole, the boxes are ordered by the other sort and land the same.
  for (PackedBox& box : boxes) {
    box.geometry.y += INT64_C(1) << 40;
    box.geometry.bottom += INT64_C(1) << 40;
  }
  EXPECT_EQ(pack_boxes(boxes, parent_ranks), x);
}

}  // namespace
}  // namespace protodiag
