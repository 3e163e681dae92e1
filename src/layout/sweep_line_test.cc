#include "layout/sweep_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "layout/apart.h"

namespace protodiag {
namespace {

struct Held {
  SweepLine::Handle handle;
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
    SweepLine line;
    std::vector<Held> held;
    size_t most_held = 0;
    for (int step = 0; step < 200; ++step) {
      if (!held.empty() && (held.size() == 64 || draw(0, 2) == 0)) {
        const size_t k = static_cast<size_t>(draw(0, static_cast<int>(held.size()) - 1));
        line.erase(held[k].handle);
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      // Narrow boxes and 0-wide ones often, so that gaps of every size
      // against every width come up.
      const int64_t width = draw(0, 3) == 0 ? 0 : draw(1, 60);
      const int64_t from = draw(0, 1500);
      const SweepLine::Fit fit = line.first_fit(from, width);
      ASSERT_EQ(fit.x, first_fit_by_scan(held, from, width))
          << "round " << round << " step " << step << " from " << from << " width " << width;
      held.push_back({line.insert(fit, width), fit.x, width});
      ASSERT_EQ(line.size(), held.size());
      most_held = std::max(most_held, held.size());
    }
    // The slots of erased boxes were taken again.
    EXPECT_EQ(line.slots(), most_held);
  }
}

TEST(SweepLine, RowOfManyBoxesAtOneWantedX) {
  // Every box wants x = 10: each goes 20 pixels right of the one before.
  SweepLine line;
  std::vector<SweepLine::Handle> handles;
  int64_t expected = 10;
  for (int k = 0; k < 100000; ++k) {
    const SweepLine::Fit fit = line.first_fit(10, 70);
    ASSERT_EQ(fit.x, expected) << k;
    handles.push_back(line.insert(fit, 70));
    expected = fit.x + 90;
  }
  // A gap opens in the middle when a box leaves.
  line.erase(handles[50000]);
  EXPECT_EQ(line.first_fit(10, 70).x, 10 + 50000 * 90);
  EXPECT_EQ(line.first_fit(10, 71).x, expected);
}

}  // namespace
}  // namespace protodiag
