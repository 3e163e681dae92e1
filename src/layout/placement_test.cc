#include "layout/placement.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "layout/dispose_reference.h"

namespace protodiag {
namespace {

// A box in list order, in the units of the records: pixels for x and y,
// characters and lines for the size.
struct Placed {
  int64_t x, y, largeur, hauteur;
};

BoxGeometry geometry(const Placed& p) {
  return {p.x, kPixelsPerChar * p.largeur, p.y, p.y + kPixelsPerLine * p.hauteur};
}

// Adjusts box `a` of the list with the indexed form; returns the final xs.
std::vector<int64_t> adjust_fast(const std::vector<Placed>& list, uint32_t a,
                                 int64_t move_limit = kMoveBound.floor, int64_t* moves = nullptr) {
  PlacedIndex index(64, 64);
  for (const Placed& p : list) index.add(geometry(p));
  const Adjusted made = ajuste_coord(index, a, move_limit);
  if (moves != nullptr) *moves = made.moves;
  std::vector<int64_t> xs;
  for (uint32_t r = 0; r < list.size(); ++r) xs.push_back(index.box(r).x);
  return xs;
}

// The list as the straightforward forms take it: boxes of distinct names.
struct ReferenceList {
  explicit ReferenceList(const std::vector<Placed>& list) {
    for (const Placed& p : list) {
      FICHIER& f = fichiers.emplace_back();
      f.nom = std::to_string(fichiers.size());  // any distinct names
      FORME_RECTANGLE& b = boxes.emplace_back();
      b.fichier = &f;
      b.x = p.x;
      b.y = p.y;
      b.largeur = p.largeur;
      b.hauteur = p.hauteur;
      rectangles.push_back(&b);
    }
  }
  std::vector<int64_t> xs() const {
    std::vector<int64_t> out;
    out.reserve(boxes.size());
    for (const FORME_RECTANGLE& b : boxes) out.push_back(b.x);
    return out;
  }
  std::deque<FICHIER> fichiers;
  std::deque<FORME_RECTANGLE> boxes;
  ENS_RECTANGLES rectangles;
};

std::vector<int64_t> adjust_reference(const std::vector<Placed>& list, uint32_t a,
                                      int64_t move_limit = kMoveBound.floor) {
  ReferenceList reference(list);
  MoveBudget budget{move_limit};
  ajuste_coord_reference(reference.boxes[a], reference.rectangles, budget);
  return reference.xs();
}

TEST(AjusteCoord, PushesApartAsTheRecursiveRuleDoes) {
  const struct {
    const char* label;
    std::vector<Placed> list;
    uint32_t adjusted;
    std::vector<int64_t> xs;
  } cases[] = {
      // Two children of one parent at the same place: the first is pushed to
      // the right of the second (x + 7 * largeur + 20).
      {"same place", {{10, 100, 10, 6}, {10, 100, 8, 6}}, 1, {86, 10}},
      // A right edge exactly 20 pixels left of the other box is no conflict.
      {"20 pixels apart", {{10, 10, 10, 6}, {100, 10, 4, 6}}, 1, {10, 100}},
      {"19 pixels apart", {{10, 10, 10, 6}, {99, 10, 4, 6}}, 1, {9, 99}},
      // Extents that only touch meet; one pixel lower they do not.
      {"extents touch", {{10, 10, 10, 6}, {20, 82, 4, 6}}, 1, {68, 20}},
      {"extents apart", {{10, 10, 10, 6}, {20, 83, 4, 6}}, 1, {10, 20}},
      // B ends inside A's zone: B moves left to end where the zone starts.
      {"moves left", {{100, 10, 10, 6}, {180, 10, 10, 6}}, 1, {90, 180}},
      // Moving B left would give x = -40, so A moves right to 100 instead.
      {"no room on the left", {{10, 10, 10, 6}, {50, 10, 10, 6}}, 1, {10, 100}},
      // B spans A's whole zone: B goes to the zone's right end.
      {"spans", {{10, 10, 30, 6}, {50, 10, 2, 6}}, 1, {84, 50}},
      // The push goes on through a row, box by box, and back into the list.
      {"chain",
       {{10, 10, 10, 6}, {100, 10, 10, 6}, {190, 10, 10, 6}, {10, 10, 10, 6}},
       3,
       {100, 190, 280, 10}},
      // A box pushed onto a box earlier in the list pushes it in turn; the
      // one adjusted is never compared with itself.
      {"earlier in the list",
       {{200, 10, 10, 6}, {120, 10, 10, 6}, {100, 10, 2, 6}},
       2,
       {224, 134, 100}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(adjust_fast(c.list, c.adjusted), c.xs) << c.label;
    EXPECT_EQ(adjust_reference(c.list, c.adjusted), c.xs) << c.label;
  }
}

TEST(AjusteCoord, StopsAtTheMoveThatWouldPassTheBound) {
  // Four boxes on top of each other: enough pushes that a small bound cuts
  // them off part way.
  const std::vector<Placed> list = {
      {10, 10, 10, 6}, {10, 10, 12, 6}, {10, 10, 8, 6}, {10, 10, 9, 6}};
  int64_t total = 0;
  adjust_fast(list, 3, kMoveBound.floor, &total);
  ASSERT_GT(total, 3);
  for (int64_t limit = 0; limit <= total; ++limit) {
    int64_t made = 0;
    EXPECT_EQ(adjust_fast(list, 3, limit, &made), adjust_reference(list, 3, limit)) << limit;
    EXPECT_EQ(made, limit);
  }
}

TEST(AjusteCoord, FollowsLongPushChainsWithoutRecursion) {
  // A tight row of 50,000 boxes and a new box at its left end: every box is
  // pushed once, each push one frame deeper.
  std::vector<Placed> list;
  int64_t x = 10;
  for (int i = 0; i < 50000; ++i) {
    list.push_back({x, 10, 10, 6});
    x += 90;
  }
  list.push_back({10, 10, 10, 6});
  int64_t moves = 0;
  const std::vector<int64_t> xs = adjust_fast(list, 50000, kMoveBound.floor, &moves);
  EXPECT_EQ(moves, 50000);
  EXPECT_EQ(xs[0], 100);
  EXPECT_EQ(xs[49999], 10 + 50000 * 90);
}

// Boxes of random sizes dropped in a small area, adjusted one after the
// other as placement does.
TEST(AjusteCoord, AgreesWithTheRecursiveFormOnRandomPiles) {
  std::mt19937 rng(5);
  auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2000; ++round) {
    std::vector<Placed> list;
    const int count = draw(2, 12);
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
      list.push_back({draw(0, 300), draw(0, 200), draw(0, 12), draw(1, 8)});
    }
    // The straightforward form scans the whole list for every push, so the
    // bound stays small here; piles that never settle are common.
    const int64_t limit = round % 2 == 0 ? 5000 : draw(0, 30);
    const uint32_t a = static_cast<uint32_t>(draw(0, count - 1));
    ASSERT_EQ(adjust_fast(list, a, limit), adjust_reference(list, a, limit)) << "round " << round;
  }
}

// The whole adjusting of a placement (bound, undo, first place apart) with
// the indexed form; returns the final xs.
std::vector<int64_t> adjust_placed_fast(const std::vector<Placed>& list, MoveBound bound,
                                        Adjusted* adjusted = nullptr) {
  PlacedIndex index(64, 64);
  for (const Placed& p : list) index.add(geometry(p));
  MoveJournal journal;
  const Adjusted made =
      adjust_placed(index, static_cast<uint32_t>(list.size() - 1), bound, journal);
  if (adjusted != nullptr) *adjusted = made;
  std::vector<int64_t> xs;
  for (uint32_t r = 0; r < list.size(); ++r) xs.push_back(index.box(r).x);
  return xs;
}

// The same with waves, as the layout runs it.
std::vector<int64_t> adjust_placed_with_waves(const std::vector<Placed>& list, MoveBound bound,
                                              Adjusted* adjusted) {
  PlacedIndex index(64, 64);
  for (const Placed& p : list) index.add(geometry(p));
  MoveJournal journal;
  WaveScratch waves;
  *adjusted =
      adjust_placed(index, static_cast<uint32_t>(list.size() - 1), bound, journal, nullptr, &waves);
  std::vector<int64_t> xs;
  for (uint32_t r = 0; r < list.size(); ++r) xs.push_back(index.box(r).x);
  return xs;
}

// Whether ajuste_coord with waves, on its own, leaves the count open.
bool unsure_with_waves(const std::vector<Placed>& list, int64_t move_limit) {
  PlacedIndex index(64, 64);
  for (const Placed& p : list) index.add(geometry(p));
  WaveScratch waves;
  waves.begin(index.size());
  return ajuste_coord(index, static_cast<uint32_t>(list.size() - 1), move_limit, nullptr, nullptr,
                      &waves)
      .unsure;
}

std::vector<int64_t> adjust_placed_slow(const std::vector<Placed>& list, MoveBound bound) {
  ReferenceList reference(list);
  adjust_placed_reference(reference.boxes.back(), reference.rectangles, bound);
  return reference.xs();
}

// A row of parentless boxes with a 0-wide one at its end, and a row of
// children below that tall boxes of the first row reach: the new box's
// cascade never settles.
const std::vector<Placed> kRunaway = {
    {6972, 10, 0, 6},   {987, 670, 56, 27}, {701, 670, 38, 11}, {1399, 10, 46, 59},
    {1741, 10, 38, 9},  {2027, 10, 36, 11}, {2299, 10, 40, 10}, {2599, 10, 36, 10},
    {2871, 10, 36, 12}, {3143, 10, 36, 10}, {3415, 10, 46, 61}, {338, 670, 49, 57},
    {3757, 10, 38, 9},  {4043, 10, 34, 11}, {4301, 10, 34, 10}, {4559, 10, 36, 10},
    {4831, 10, 38, 9},  {5117, 10, 34, 10}, {5375, 10, 36, 9},  {5647, 10, 36, 9},
    {5919, 10, 30, 6},  {6149, 10, 49, 39}, {6512, 10, 30, 6},  {6742, 10, 30, 6},
    {10, 670, 44, 15},  {10, 670, 44, 7}};

std::vector<int64_t> xs_of(const std::vector<Placed>& list) {
  std::vector<int64_t> xs;
  xs.reserve(list.size());
  for (const Placed& p : list) xs.push_back(p.x);
  return xs;
}

TEST(AdjustPlaced, RunawayCascadeIsUndoneAndTheNewBoxMovedApart) {
  std::vector<int64_t> expected = xs_of(kRunaway);
  expected.back() = 1741;
  Adjusted adjusted;
  EXPECT_EQ(adjust_placed_fast(kRunaway, kMoveBound, &adjusted), expected);
  EXPECT_TRUE(adjusted.cut_off);
  EXPECT_EQ(adjusted.moves, 200000);
  // The straightforward form, with the same bound and with a lower one:
  // the same outcome.
  EXPECT_EQ(adjust_placed_slow(kRunaway, kMoveBound), expected);
  EXPECT_EQ(adjust_placed_slow(kRunaway, MoveBound{3000, 0}), expected);
  EXPECT_EQ(adjust_placed_fast(kRunaway, MoveBound{3000, 0}), expected);
  // One character of width is enough for it to settle.
  std::vector<Placed> widened = kRunaway;
  widened[0].largeur = 1;
  adjust_placed_fast(widened, kMoveBound, &adjusted);
  EXPECT_FALSE(adjusted.cut_off);
  EXPECT_EQ(adjusted.moves, 69);
}

TEST(AdjustPlaced, TheBoundGrowsWithTheBoxes) {
  EXPECT_EQ(kMoveBound.for_boxes(1), 200000);
  EXPECT_EQ(kMoveBound.for_boxes(200), 200000);
  EXPECT_EQ(kMoveBound.for_boxes(201), 201000);
  EXPECT_EQ((MoveBound{5, 2}).for_boxes(4), 8);
}

TEST(AdjustPlaced, AgreesWithTheRecursiveFormOnRandomPiles) {
  std::mt19937 rng(6);
  auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int undone = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<Placed> list;
    const int count = draw(2, 14);
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
      // Some boxes 0 wide, as an empty prototype gives.
      list.push_back({draw(0, 300), draw(0, 200), draw(0, 4) == 0 ? 0 : draw(1, 12), draw(1, 8)});
    }
    const MoveBound bound{draw(0, 40), draw(0, 3)};
    Adjusted adjusted;
    const std::vector<int64_t> fast = adjust_placed_fast(list, bound, &adjusted);
    ASSERT_EQ(fast, adjust_placed_slow(list, bound)) << "round " << round;
    undone += adjusted.cut_off;
  }
  EXPECT_GT(undone, 300);
}

// Waves settle cascades by bounds on the count of pushes: where those leave
// the bound's verdict open, the adjusting is made again without them.
TEST(AdjustPlaced, WavesChangeNothingOnRandomPiles) {
  std::mt19937 rng(17);
  auto draw = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  int undone = 0;
  int unsure = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<Placed> list;
    // Every third pile larger, for cascades deep enough that frames resume
    // after their box was pushed again.
    const int64_t count = draw(2, round % 3 == 0 ? 60 : 30);
    list.reserve(count);
    for (int64_t i = 0; i < count; ++i) {
      list.push_back({draw(0, 600), 20 * draw(0, 6), draw(1, 12), draw(1, 6)});
    }
    const MoveBound bound{draw(0, 200), draw(0, 5)};
    Adjusted adjusted;
    const std::vector<int64_t> xs = adjust_placed_with_waves(list, bound, &adjusted);
    ASSERT_EQ(xs, adjust_placed_slow(list, bound)) << "round " << round;
    ASSERT_FALSE(adjusted.unsure);
    undone += adjusted.cut_off;
    unsure += unsure_with_waves(list, bound.for_boxes(list.size()));
  }
  EXPECT_GT(undone, 100);
  EXPECT_GT(unsure, 10);
}

}  // namespace
}  // namespace protodiag
