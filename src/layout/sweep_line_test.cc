#include "layout/sweep_line.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layout/apart.h"

namespace protodiag {
namespace {

struct Held {
  uint32_t id;
  int64_t x, width;
};

// The first x >= from apart from every held box, tried one pixel at a time.
int64_t first_fit_by_scan(const std::vector<Held>& held, int64_t from, int64_t width) {
  for (int64_t x = from;; ++x) {
    bool fits = true;
    for (const Held& h : held) fits = fits && apart({x, width, 0, 0}, {h.x, h.width, 0, 0});
    if (fits) return x;
  }
}

TEST(SweepLine, FitsWhereAScanOfEveryPixelDoes) {
  std::mt19937 rng(9);
  auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 200; ++round) {
    SweepLine line(64);
    std::vector<Held> held;
    std::vector<uint32_t> free_ids;
    for (uint32_t id = 0; id < 64; ++id) free_ids.push_back(id);
    for (int step = 0; step < 200; ++step) {
      if (!held.empty() && (free_ids.empty() || draw(0, 2) == 0)) {
        const size_t k = static_cast<size_t>(draw(0, static_cast<int>(held.size()) - 1));
        line.erase(held[k].id);
        free_ids.push_back(held[k].id);
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      // Narrow boxes and 0-wide ones often, so that gaps of every size
      // against every width come up.
      const int64_t width = draw(0, 3) == 0 ? 0 : draw(1, 60);
      const int64_t from = draw(0, 1500);
      const int64_t x = line.first_fit(from, width);
      ASSERT_EQ(x, first_fit_by_scan(held, from, width))
          << "round " << round << " step " << step << " from " << from << " width " << width;
      const uint32_t id = free_ids.back();
      free_ids.pop_back();
      line.insert(id, x, width);
      held.push_back({id, x, width});
      ASSERT_EQ(line.size(), held.size());
    }
  }
}

TEST(SweepLine, RowOfManyBoxesAtOneWantedX) {
  // Every box wants x = 10: each goes 20 pixels right of the one before.
  SweepLine line(100000);
  int64_t expected = 10;
  for (uint32_t id = 0; id < 100000; ++id) {
    const int64_t x = line.first_fit(10, 70);
    ASSERT_EQ(x, expected) << id;
    line.insert(id, x, 70);
    expected = x + 90;
  }
  // A gap opens in the middle when a box leaves.
  line.erase(50000);
  EXPECT_EQ(line.first_fit(10, 70), 10 + 50000 * 90);
  EXPECT_EQ(line.first_fit(10, 71), expected);
}

}  // namespace
}  // namespace protodiag
