#include "routing/obstacle_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace protodiag {
namespace {

// The candidates by their definition, over the whole list.
std::vector<uint32_t> scanned(const ENS_RECTANGLES& boxes, int64_t a, int64_t b, int64_t c,
                              int64_t e, size_t excluded) {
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
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(n));
  };
  for (int layout = 0; layout < 12; ++layout) {
    std::deque<FORME_RECTANGLE> storage;
    ENS_RECTANGLES boxes;
    const int count = layout < 4 ? 20 + layout : 400 + 100 * layout;
    const int64_t span = layout % 2 == 0 ? 500 : 5000;
    // Some diagrams lower than 32 bits of pixels reach: the index's long form.
    const int64_t far = layout % 4 == 3 ? int64_t{3} << 31 : 0;
    for (int i = 0; i < count; ++i) {
      FORME_RECTANGLE& box = storage.emplace_back();
      box.x = below(span) - 40;  // some boxes left of the page edge
      box.y = below(span) + far;
      box.largeur = below(25);  // zero-width boxes too
      box.hauteur = 6 + below(10);
      if (below(50) == 0) box.largeur = 200 + below(600), box.hauteur = 50 + below(200);  // wide
      boxes.push_back(&box);
      if (below(10) == 0) {
        boxes.push_back(boxes[static_cast<size_t>(below(i + 1))]);  // listed again
      }
    }
    ObstacleIndex index(boxes);
    std::vector<uint32_t> found;
    for (int query = 0; query < 400; ++query) {
      const int64_t a = below(span + 200) - 100, b = below(span + 200) - 100 + far;
      int64_t c = below(span + 200) - 100, e = below(span + 200) - 100 + far;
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

// Whether the routing's rules see the line meet the box (over the page's
// left edge, the column at the bottom edge's height, the row at the right or
// left edge), transcribed from the routing.
int64_t truncated(double v) {
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

bool meets(const ObstacleBounds& box, const SegmentLine& line) {
  if (box.left <= 0 && box.right >= 0) return true;
  const double at_bottom = line.slope != 0
                               ? (static_cast<double>(box.bottom) - line.intercept) / line.slope
                               : line.intercept;
  const int64_t column = truncated(at_bottom);
  if (box.left <= column && column <= box.right) return true;
  if (line.slope == 0) return false;
  const int64_t side = line.slope > 0 ? box.right : box.left;
  const int64_t row = truncated(line.slope * static_cast<double>(side) + line.intercept);
  return box.top <= row && row <= box.bottom;
}

SegmentLine line_through(int64_t a, int64_t b, int64_t c, int64_t e) {
  if (a == c) return {0.0, static_cast<double>(a)};
  const double slope = static_cast<double>(b - e) / static_cast<double>(a - c);
  return {slope, static_cast<double>(b) - slope * static_cast<double>(a)};
}

// Random boxes over a square or a wide strip: zero-width ones, some over the
// page's left edge, a few wide ones (tested on every question), some listed
// twice, and tall ones scattered in rows of short ones (the bands long
// arrows cross).
struct RandomBoxes {
  explicit RandomBoxes(uint64_t seed) : state(seed) {}
  uint64_t state;
  std::deque<FORME_RECTANGLE> storage;
  ENS_RECTANGLES boxes;

  int64_t below(int64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(n));
  }
  // y_shift lowers every box (the index's long form beyond 32 bits).
  void fill(int count, int64_t width, int64_t height, int64_t y_shift = 0) {
    for (int i = 0; i < count; ++i) {
      FORME_RECTANGLE& box = storage.emplace_back();
      box.x = below(width) - 40;
      box.y = below(height) + y_shift;
      box.largeur = below(25);
      box.hauteur = 1 + below(below(8) == 0 ? 30 : 10);
      if (below(60) == 0) box.largeur = 200 + below(600), box.hauteur = 50 + below(200);
      boxes.push_back(&box);
      if (below(10) == 0) boxes.push_back(boxes[static_cast<size_t>(below(i + 1))]);
    }
  }
};

// What a scan has appended so far, checked against the definitions: only
// candidates, each once, and every candidate not appended (that the line
// meets, while the scan skips cells clear of it) beyond the reach.
struct ScanCheck {
  ObstacleIndex& index;
  int64_t a, b;
  SegmentLine line;
  std::vector<uint32_t> candidates;  // find_candidates' answer
  std::vector<char> appended;        // by position

  // Returns a message for the first fault, empty when there is none.
  std::string take(const std::vector<ScanHit>& out, bool every_candidate) {
    for (const ScanHit& hit : out) {
      const uint32_t position = hit.position;
      const ObstacleBounds& own = index.bounds(position);
      if (hit.left != own.left || hit.top != own.top || hit.right != own.right ||
          hit.bottom != own.bottom || hit.center_x != own.center_x ||
          hit.center_y != own.center_y) {
        return "appended with other bounds than its own: " + std::to_string(position);
      }
      // The routing takes the middle from the edges.
      if (own.left + (own.right - own.left) / 2 != own.middle) {
        return "middle not halfway: " + std::to_string(position);
      }
      if (!std::binary_search(candidates.begin(), candidates.end(), position)) {
        return "appended a box that is no candidate: " + std::to_string(position);
      }
      if (appended[position]) return "appended twice: " + std::to_string(position);
      if (hit.turns != meets(own, line)) {
        return "appended with the wrong turning flag: " + std::to_string(position);
      }
      if (!every_candidate && !hit.turns) {
        return "appended a box clear of the line before scan_all: " + std::to_string(position);
      }
      appended[position] = 1;
    }
    const int64_t reach = index.scan_reach();
    for (uint32_t position : candidates) {
      if (appended[position]) continue;
      const ObstacleBounds& box = index.bounds(position);
      if (!every_candidate && !meets(box, line)) continue;
      if (reach == ObstacleIndex::kScanComplete) {
        return "complete without " + std::to_string(position);
      }
      if (std::abs(box.center_x - a) < reach && std::abs(box.center_y - b) < reach) {
        return "within the reach " + std::to_string(reach) + ": " + std::to_string(position);
      }
    }
    return "";
  }
};

TEST(ObstacleIndex, ScanAppendsTheCandidatesNearestCellsFirst) {
  const struct {
    int64_t width, height;
    int count;
  } layouts[] = {{500, 500, 30}, {5000, 5000, 800}, {60000, 400, 1500}, {3000, 300, 2000}};
  int completed = 0, skipped_some = 0;
  for (int layout = 0; layout < 8; ++layout) {
    const auto& shape = layouts[layout % 4];
    RandomBoxes r(static_cast<uint64_t>(layout) + 7);
    const int64_t far = layout == 7 ? int64_t{3} << 31 : 0;
    r.fill(shape.count, shape.width, shape.height, far);
    ObstacleIndex index(r.boxes);
    std::vector<ScanHit> out;
    for (int query = 0; query < 300; ++query) {
      // Points a little beyond the boxes too, where the grid clamps them.
      const int64_t a = r.below(shape.width + 200) - 100,
                    b = r.below(shape.height + 200) - 100 + far;
      int64_t c = r.below(shape.width + 200) - 100, e = r.below(shape.height + 200) - 100 + far;
      if (query % 7 == 0) c = a;                              // vertical
      if (query % 11 == 0) e = b;                             // horizontal
      if (query % 5 == 0) e = b - r.below(40) + r.below(20);  // thin band
      const size_t excluded =
          query % 3 == 0 ? ObstacleIndex::kNone : static_cast<size_t>(r.below(r.boxes.size()));
      ScanCheck check{index, a, b, line_through(a, b, c, e), {}, {}};
      index.find_candidates(a, b, c, e, excluded, &check.candidates);
      check.appended.assign(r.boxes.size(), 0);

      // Some scans look at every candidate from the start, some switch
      // halfway, some skip the cells clear of the line to the end.
      const int mode = query % 3;
      bool every_candidate = mode == 0;
      out.clear();
      index.start_scan(a, b, c, e, excluded, check.line, &out);
      if (every_candidate) index.scan_all(&out);
      std::string fault = check.take(out, every_candidate);
      for (int step = 0; fault.empty() && index.scan_reach() != ObstacleIndex::kScanComplete;
           ++step) {
        out.clear();
        if (mode == 1 && step == 3) {
          every_candidate = true;
          index.scan_all(&out);
        } else if (step % 2 == 0) {
          index.scan_past_empty_cells(&out);
        } else {
          index.scan_to(index.scan_reach() + 1 + r.below(300), &out);
        }
        fault = check.take(out, every_candidate);
      }
      ASSERT_EQ(fault, "") << "layout " << layout << " query " << query;
      ++completed;
      size_t appended = 0;
      for (char x : check.appended) appended += x;
      skipped_some += appended < check.candidates.size();
    }
  }
  EXPECT_EQ(completed, 8 * 300);
  EXPECT_GT(skipped_some, 100);  // candidates clear of the line were left out
}

// One box, so the extents the scan tests are the box's own edges: lines that
// meet it by each rule, some only by the truncation of a value just past an
// edge, must not be skipped; a line well clear of it must be.
TEST(ObstacleIndex, ScanKeepsABoxTheLineMeetsByAnyRule) {
  const struct {
    const char* what;
    int64_t x;  // the box: x, y = 100, 10 characters by 5 lines: [x, x + 70] x [100, 160]
    SegmentLine line;
    bool meets;
  } cases[] = {
      {"bottom edge", 100, {2.0, -150.0}, true},
      {"steep through bottom and top only", 100, {-50.0, 6460.0}, true},
      {"right edge, row just under the bottom", 100, {0.005, 159.65}, true},
      {"left edge, falling, row just under the bottom", 100, {-0.005, 161.0}, true},
      {"vertical line through it", 100, {0.0, 150.0}, true},
      {"vertical line beside it", 100, {0.0, 175.0}, false},
      {"over the page edge, line far away", -30, {0.0, 5000.0}, true},
      {"shallow line below it", 100, {0.001, 200.0}, false},
      {"shallow line above it", 100, {-0.001, 50.0}, false},
      {"shallow line through it", 100, {-0.001, 130.1}, true},
  };
  for (const auto& c : cases) {
    std::deque<FORME_RECTANGLE> storage(1);
    storage[0].x = c.x;
    storage[0].y = 100;
    storage[0].largeur = 10;
    storage[0].hauteur = 5;
    ENS_RECTANGLES boxes = {&storage[0]};
    ObstacleIndex index(boxes);
    ASSERT_EQ(meets(index.bounds(0), c.line), c.meets) << c.what;
    // A segment whose bounding box holds the box's middle.
    std::vector<ScanHit> out;
    index.start_scan(c.x + 30, 400, c.x + 40, 130, ObstacleIndex::kNone, c.line, &out);
    index.scan_to(ObstacleIndex::kScanComplete, &out);
    EXPECT_EQ(out.size(), c.meets ? 1u : 0u) << c.what;
  }
}

// Lines aimed within a pixel and a half of a box's bottom corners, at
// slopes from 10^-6 to 10^6, the box at the origin, beyond 32 bits, near
// 2^50 pixels away and beyond 2^53 (where doubles lose the units): the scan
// appends the box exactly when the routing's rules turn the segment aside
// there, though it tells most boxes by a product with the slope's inverse
// instead of the rules' quotient.
TEST(ObstacleIndex, ScanAppendsABoxExactlyWhenItTurnsTheSegment) {
  uint64_t state = 4242;
  auto uniform = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * 0x1p-53;
  };
  int turned = 0, clear = 0;
  for (const int64_t far :
       {int64_t{0}, int64_t{1} << 33, (int64_t{1} << 50) - 1000, (int64_t{1} << 53) + 6}) {
    for (int trial = 0; trial < 4000; ++trial) {
      std::deque<FORME_RECTANGLE> storage(1);
      storage[0].x = far + 100;
      storage[0].y = far + 100;
      storage[0].largeur = 10;
      storage[0].hauteur = 5;
      ENS_RECTANGLES boxes = {&storage[0]};
      ObstacleIndex index(boxes);
      const ObstacleBounds& box = index.bounds(0);
      const double corner = static_cast<double>(trial % 2 == 0 ? box.left : box.right);
      const double column = corner - 1.5 + 3 * uniform();
      const double slope = (trial % 4 < 2 ? 1 : -1) * std::pow(10.0, -6 + 12 * uniform());
      const SegmentLine line{slope, static_cast<double>(box.bottom) - slope * column};
      std::vector<ScanHit> out;
      // A segment whose bounding box holds the box's middle.
      index.start_scan(box.left + 30, box.bottom + 100, box.left + 40, box.top - 100,
                       ObstacleIndex::kNone, line, &out);
      index.scan_to(ObstacleIndex::kScanComplete, &out);
      const bool turns = meets(box, line);
      ASSERT_EQ(out.size(), turns ? 1u : 0u)
          << "box at " << far << ", slope " << slope << ", column " << column;
      ++(turns ? turned : clear);
    }
  }
  // Both outcomes, often, or the lines prove little.
  EXPECT_GT(turned, 2000);
  EXPECT_GT(clear, 2000);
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
  std::vector<uint32_t> found = {7};
  index.find_candidates(0, 100, 100, 0, ObstacleIndex::kNone, &found);
  EXPECT_TRUE(found.empty());
  std::vector<ScanHit> hits;
  index.start_scan(0, 100, 100, 0, ObstacleIndex::kNone, {1.0, 0.0}, &hits);
  index.scan_all(&hits);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(index.scan_reach(), ObstacleIndex::kScanComplete);
  index.scan_past_empty_cells(&hits);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace protodiag
