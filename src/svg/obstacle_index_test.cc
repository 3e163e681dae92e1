/*
 * Checks ObstacleIndex against a plain scan of the same list. Pseudo-random layouts and queries go
 * to both, and the results must agree in content and in list order. Positions in the list, not box
 * addresses, identify candidates, so a box listed twice can appear twice.
 */
#include "svg/obstacle_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace protodiag {
namespace {

// The candidates by their definition, over the whole list.
std::vector<uint32_t> scanned(const ENS_RECTANGLES& boxes, int64_t a, int64_t b, int64_t c,
                              int64_t e, size_t excluded) {
  // The comparisons are strict, so a box that only touches the range is left out: with a = 10 and
  // c = 50, a box at x = 50 fails 50 < 50. Only a and c are put in order; b and e are used as
  // given.
  std::vector<uint32_t> out;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const FORME_RECTANGLE& box = *boxes[i];
    if (i != excluded && e < bottom_edge(box) && box.y < b && box.x < std::max(a, c) &&
        std::min(a, c) < right_edge(box)) {
      out.push_back(static_cast<uint32_t>(i));
    }
  }
  return out;
}

TEST(ObstacleIndex, SameCandidatesAsAScanInListOrder) {
  uint64_t state = 99;
  auto below = [&](int64_t n) {
    // The state wraps modulo 2^64, and the shift by 33 leaves 31 bits, so the cast cannot go
    // negative. The fixed start repeats the same layouts on every run.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(n));
  };
  for (int layout = 0; layout < 12; ++layout) {
    // A deque keeps its elements in place as it grows at the end, so the pointers in boxes stay
    // valid.
    std::deque<FORME_RECTANGLE> storage;
    ENS_RECTANGLES boxes;
    // Layouts 0 to 3 have 20 to 23 boxes, layouts 4 to 11 have 800 to 1500.
    const int count = layout < 4 ? 20 + layout : 400 + 100 * layout;
    const int64_t span = layout % 2 == 0 ? 500 : 5000;
    for (int i = 0; i < count; ++i) {
      FORME_RECTANGLE& box = storage.emplace_back();
      box.x = below(span) - 40;  // some boxes left of the page edge
      box.y = below(span);
      box.largeur = below(25);  // zero-width boxes too
      box.hauteur = 6 + below(10);
      if (below(50) == 0) box.largeur = 200 + below(600), box.hauteur = 50 + below(200);  // wide
      boxes.push_back(&box);
      if (below(10) == 0) {
        // At least i + 1 entries are present by now, so the drawn position is in range.
        boxes.push_back(boxes[static_cast<size_t>(below(i + 1))]);  // listed again
      }
    }
    ObstacleIndex index(boxes);
    std::vector<uint32_t> found;
    for (int query = 0; query < 400; ++query) {
      const int64_t a = below(span + 200) - 100, b = below(span + 200) - 100;
      int64_t c = below(span + 200) - 100, e = below(span + 200) - 100;
      if (query % 7 == 0) c = a;   // vertical
      if (query % 11 == 0) e = b;  // horizontal
      const size_t excluded =
          query % 3 == 0 ? ObstacleIndex::kNone : static_cast<size_t>(below(boxes.size()));
      index.find_candidates(a, b, c, e, excluded, &found);
      ASSERT_EQ(found, scanned(boxes, a, b, c, e, excluded))
          << "layout " << layout << " query " << query;
    }
  }
}

TEST(ObstacleIndex, FirstPositionOfARepeatedBox) {
  std::deque<FORME_RECTANGLE> storage(3);
  ENS_RECTANGLES boxes = {&storage[1], &storage[0], &storage[1], &storage[0]};
  ObstacleIndex index(boxes);
  EXPECT_EQ(index.first_position(&storage[1]), 0u);
  EXPECT_EQ(index.first_position(&storage[0]), 1u);
  EXPECT_EQ(index.first_position(&storage[2]), ObstacleIndex::kNone);
}

TEST(ObstacleIndex, EmptyList) {
  ENS_RECTANGLES none;
  ObstacleIndex index(none);
  // The old entry shows that a query must replace what the vector held, as the reuse of found
  // above also requires.
  std::vector<uint32_t> found = {7};
  index.find_candidates(0, 100, 100, 0, ObstacleIndex::kNone, &found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace protodiag
