#include "layout/wave.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layout/placement.h"

namespace protodiag {
namespace {

// A box in pixels.
struct Box {
  int64_t x, y, width, height;
};

PlacedIndex index_of(const std::vector<Box>& boxes) {
  PlacedIndex index(64, 64);
  for (const Box& b : boxes) index.add({b.x, b.width, b.y, b.y + b.height});
  return index;
}

std::vector<int64_t> xs_of(const PlacedIndex& index) {
  std::vector<int64_t> xs;
  for (uint32_t r = 0; r < index.size(); ++r) xs.push_back(index.x(r));
  return xs;
}

// Pushes `root` to x, then settles its cascade with a wave.
Wave wave_after_push(PlacedIndex& index, uint32_t root, int64_t x, WaveScratch& scratch,
                     WavePace::Try what = WavePace::Try::kWave) {
  index.move(root, x);
  RankList conflicts;
  index.conflicts_after(root, kNoBox, &conflicts);
  scratch.begin(index.size());
  return settle_wave(index, root, conflicts.begin(), conflicts.size(), INT64_MAX / 2, scratch,
                     nullptr, what);
}

TEST(SettleWave, SettlesWhereTheRuleWouldOrLeavesEveryBox) {
  const struct {
    const char* label;
    std::vector<Box> boxes;
    uint32_t root;
    int64_t pushed_to;
    bool settled;
    std::vector<int64_t> xs;  // after the push, and the wave if it settled
  } cases[] = {
      // Boxes 20 pixels apart move as one.
      {"row", {{0, 0, 70, 12}, {90, 0, 70, 12}, {180, 0, 70, 12}}, 0, 10, true, {10, 100, 190}},
      // Only as far as the gap in front of each allows.
      {"gap", {{0, 0, 70, 12}, {90, 0, 70, 12}, {185, 0, 70, 12}}, 0, 10, true, {10, 100, 190}},
      // A box pushed from two rows lands past the further of its pushers.
      {"two rows",
       {{0, 0, 70, 24}, {90, 0, 70, 12}, {90, 13, 100, 12}, {210, 0, 50, 30}},
       0,
       10,
       true,
       {10, 100, 100, 220}},
      // A box below the others' extents stays.
      {"apart", {{0, 0, 70, 12}, {90, 100, 70, 12}}, 0, 10, true, {10, 90}},
      // The root's zone starts inside a box: the rule would move it left.
      {"straddled root", {{0, 0, 70, 12}, {50, 0, 100, 12}}, 0, 100, false, {100, 50}},
      // The pushed box's zone would pass the start of the one after it: the
      // rule would swap them.
      {"passed",
       {{0, 0, 210, 12}, {230, 0, 14, 12}, {264, 0, 14, 12}},
       0,
       100,
       false,
       {100, 230, 264}},
  };
  for (const auto& c : cases) {
    PlacedIndex index = index_of(c.boxes);
    WaveScratch scratch;
    const Wave wave = wave_after_push(index, c.root, c.pushed_to, scratch);
    EXPECT_EQ(wave.settled, c.settled) << c.label;
    EXPECT_EQ(xs_of(index), c.xs) << c.label;
  }
}

TEST(SettleWave, GivesUpOnABoxBeingAdjusted) {
  PlacedIndex index = index_of({{0, 0, 70, 12}, {90, 0, 70, 12}, {180, 0, 70, 12}});
  WaveScratch scratch;
  scratch.begin(index.size());
  scratch.boxes[2].on_stack = 1;
  EXPECT_FALSE(wave_after_push(index, 0, 10, scratch).settled);
  EXPECT_EQ(xs_of(index), (std::vector<int64_t>{10, 90, 180}));
}

TEST(SettleWave, LargeCascadesAreSettledOnlyWhenToldTo) {
  std::vector<Box> row(40);
  for (int64_t i = 0; i < 40; ++i) row[i] = {90 * i, 0, 70, 12};
  for (const WavePace::Try what :
       {WavePace::Try::kWave, WavePace::Try::kMeasure, WavePace::Try::kSmall}) {
    PlacedIndex index = index_of(row);
    WaveScratch scratch;
    const Wave wave = wave_after_push(index, 0, 5, scratch, what);
    EXPECT_TRUE(wave.large);
    EXPECT_EQ(wave.settled, what != WavePace::Try::kSmall);
    EXPECT_EQ(wave.least_pushes, what == WavePace::Try::kSmall ? 0 : 39);
    EXPECT_EQ(index.x(39), what == WavePace::Try::kWave ? 90 * 39 + 5 : 90 * 39);
  }
}

// The rule's cascade from a pushed box, against a wave's, on piles of boxes
// in a few rows that overlap: where the wave settles, every box ends where
// the rule leaves it, and the rule's pushes lie within the wave's bounds.
TEST(SettleWave, AgreesWithTheRuleOnRandomPiles) {
  std::mt19937 rng(23);
  auto draw = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  int settled = 0;
  int large = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<Box> boxes;
    if (round % 2 == 0) {
      // Anywhere, overlapping.
      for (int64_t i = draw(2, 60); i > 0; --i) {
        boxes.push_back({draw(0, 1200), 40 * draw(0, 3), 7 * draw(1, 20), 12 * draw(1, 6)});
      }
    } else {
      // Boxes in rows whose extents meet, each pushed apart from the others
      // as it comes, as a layout places them.
      PlacedIndex settled_pile(64, 64);
      for (int64_t i = draw(2, 80); i > 0; --i) {
        const int64_t y = 20 * draw(0, 4);
        const uint32_t rank =
            settled_pile.add({draw(0, 600), 7 * draw(1, 20), y, y + 12 * draw(1, 5)});
        ajuste_coord(settled_pile, rank, 100000);
      }
      for (uint32_t r = 0; r < settled_pile.size(); ++r) {
        const BoxGeometry b = settled_pile.box(r);
        boxes.push_back({b.x, b.y, b.width, b.bottom - b.y});
      }
    }
    const auto count = static_cast<int64_t>(boxes.size());
    const auto root = static_cast<uint32_t>(draw(0, count - 1));
    const int64_t x = boxes[root].x + draw(1, 60);
    PlacedIndex by_rule = index_of(boxes);
    by_rule.move(root, x);
    const Adjusted rule = ajuste_coord(by_rule, root, 100000);
    if (rule.cut_off) continue;
    PlacedIndex by_wave = index_of(boxes);
    WaveScratch scratch;
    const Wave wave = wave_after_push(by_wave, root, x, scratch);
    if (!wave.settled) {
      boxes[root].x = x;
      ASSERT_EQ(xs_of(by_wave), xs_of(index_of(boxes))) << "round " << round;
      continue;
    }
    ++settled;
    large += wave.large;
    ASSERT_EQ(xs_of(by_wave), xs_of(by_rule)) << "round " << round;
    ASSERT_LE(wave.least_pushes, rule.moves) << "round " << round;
    ASSERT_GE(wave.most_pushes, rule.moves) << "round " << round;
  }
  EXPECT_GT(settled, 2500);
  EXPECT_GT(large, 100);
}

}  // namespace
}  // namespace protodiag
