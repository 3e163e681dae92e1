#include "svg/collision.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace protodiag {
namespace {

// The line through a segment: slope and intercept, or, for a vertical
// segment, slope 0 and intercept = its x.
struct SegmentLine {
  double slope;
  double intercept;
};

SegmentLine segment_line(Point from, Point to) {
  if (from.x == to.x) return {0.0, static_cast<double>(from.x)};
  const double slope = static_cast<double>(from.y - to.y) / static_cast<double>(from.x - to.x);
  return {slope, static_cast<double>(from.y) - slope * static_cast<double>(from.x)};
}

// Truncation toward zero; values beyond int64_t saturate, which keeps every
// comparison with a box edge as it would be with unbounded integers.
int64_t truncate_toward_zero(double value) {
  constexpr double kLimit = 9.2e18;
  if (value >= kLimit) return INT64_MAX;
  if (value <= -kLimit) return INT64_MIN;
  return static_cast<int64_t>(value);
}

// Distance from the segment's start to the box's centre as the routing
// measures it. Coordinate differences are capped at 2^31 pixels, far beyond
// any drawable diagram, so that the square sum fits in 64 bits.
uint64_t distance_to(Point start, const ObstacleBounds& box) {
  constexpr uint64_t kCap = uint64_t{1} << 31;
  auto magnitude = [&](int64_t from, int64_t to) {
    const uint64_t d = from >= to ? static_cast<uint64_t>(from) - static_cast<uint64_t>(to)
                                  : static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
    return d < kCap ? d : kCap;
  };
  const uint64_t dx = magnitude(start.x, box.center_x);
  const uint64_t dy = magnitude(start.y, box.center_y);
  return racine_entiere(dx * dx + dy * dy);
}

// The point by which a segment from `from` (start y = from.y) goes around
// `box`, or x = 0 when the box does not turn it aside. Steps the counter of
// the side it takes, also when a later rule replaces the point.
Point detour_point(FORME_RECTANGLE& box, const ObstacleBounds& edges, const SegmentLine& line,
                   int64_t from_y) {
  const double meet = line.slope != 0
                          ? (static_cast<double>(edges.bottom) - line.intercept) / line.slope
                          : line.intercept;
  const int64_t bottom_column = truncate_toward_zero(meet);
  Point v;

  // A box over the page's left edge: provisional point beside it.
  if (edges.left <= 0 && edges.right >= 0) {
    if (edges.middle <= 0) {
      v = {edges.right + step_marge(box.marge_y), edges.bottom};
    } else {
      v = {edges.left - step_marge(box.marge_x), edges.bottom};
    }
  }

  if (edges.left <= bottom_column && bottom_column <= edges.right) {
    // The line crosses the bottom edge: pass on the nearer side.
    if (bottom_column < edges.middle) {
      v = {edges.left - step_marge(box.marge_x), edges.bottom};
    } else {
      v = {edges.right + step_marge(box.marge_y), edges.bottom};
    }
  } else if (line.slope == 0) {
    // Neither vertical nor horizontal lines are turned aside here.
  } else if (line.slope > 0) {
    const int64_t at_right =
        truncate_toward_zero(line.slope * static_cast<double>(edges.right) + line.intercept);
    if (edges.top <= at_right && at_right <= edges.bottom) {
      if (line.slope > 1 || from_y < edges.bottom) {
        const int64_t m = step_marge(box.marge_y);
        v = {edges.right + m, edges.top - m};
      } else {
        v = {edges.left - step_marge(box.marge_x), edges.bottom};
      }
    }
  } else {
    const int64_t at_left =
        truncate_toward_zero(line.slope * static_cast<double>(edges.left) + line.intercept);
    if (edges.top <= at_left && at_left <= edges.bottom) {
      if (line.slope >= -1 && from_y >= edges.bottom) {
        v = {edges.right + step_marge(box.marge_y), edges.bottom};
      } else {
        const int64_t m = step_marge(box.marge_x);
        v = {edges.left - m, edges.top - m};
      }
    }
  }
  return v;
}

uint64_t triangle(uint64_t i) { return i * (i + 1) / 2; }

}  // namespace

uint64_t racine_entiere(uint64_t n) {
  const uint64_t half = n / 2 + (n & 1);  // (n + 1) div 2 without overflow
  uint64_t i = static_cast<uint64_t>(std::sqrt(2.0 * static_cast<double>(half)));
  while (i > 0 && triangle(i - 1) >= half) --i;
  while (triangle(i) < half) ++i;
  return i;
}

void Router::collision(size_t excluded, Point start, Point end, Route* route) {
  // Pending calls on an explicit stack, second half of a detour pushed first:
  // calls begin, and counters step, in the order of the recursive form, and
  // each call's start point is appended when it begins.
  pending_.clear();
  pending_.push_back({start, end, 1});
  int calls = 0;
  while (!pending_.empty()) {
    const PendingCall call = pending_.back();
    pending_.pop_back();
    ++calls;
    route->push_back(call.start);
    if (call.depth > kMaxCollisionDepth || calls > kMaxCollisionCalls) continue;
    Point v;
    if (!first_detour(excluded, call.start, call.end, &v)) continue;
    pending_.push_back({v, call.end, call.depth + 1});
    pending_.push_back({call.start, v, call.depth + 1});
  }
}

bool Router::first_detour(size_t excluded, Point start, Point end, Point* detour) {
  index_.find_candidates(start.x, start.y, end.x, end.y, excluded, &found_);
  candidates_.clear();
  for (uint32_t position : found_) {
    candidates_.push_back({distance_to(start, index_.bounds(position)), position});
  }
  const SegmentLine line = segment_line(start, end);
  const size_t count = candidates_.size();
  for (size_t p = 0; p < count; ++p) {
    // One pass of the selection sort, done only when the candidate at p is
    // needed: it swaps each strictly nearer later candidate into p, so equal
    // distances keep their order of the moment.
    uint64_t best = candidates_[p].distance;
    for (size_t k = p + 1; k < count; ++k) {
      if (candidates_[k].distance < best) {
        std::swap(candidates_[p], candidates_[k]);
        best = candidates_[p].distance;
      }
    }
    const uint32_t position = candidates_[p].position;
    const Point v = detour_point(index_.box(position), index_.bounds(position), line, start.y);
    if (v.x != 0) {
      *detour = v;
      return true;
    }
  }
  return false;
}

}  // namespace protodiag
