#include "routing/collision.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace protodiag {
namespace {

SegmentLine segment_line(Point from, Point to) {
  if (from.x == to.x) return {0.0, static_cast<double>(from.x)};
  const double slope = static_cast<double>(from.y - to.y) / static_cast<double>(from.x - to.x);
  return {slope, static_cast<double>(from.y) - slope * static_cast<double>(from.x)};
}

// The square sum of the coordinate differences from the segment's start to
// the box's centre, of which the routing's distance is the rough root. The
// differences are capped at 2^31 pixels, far beyond any drawable diagram,
// so that the sum fits in 64 bits.
uint64_t square_to(Point start, const ScanHit& box) {
  constexpr uint64_t kCap = uint64_t{1} << 31;
  auto magnitude = [&](int64_t from, int64_t to) {
    const uint64_t d = from >= to ? static_cast<uint64_t>(from) - static_cast<uint64_t>(to)
                                  : static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
    return d < kCap ? d : kCap;
  };
  const uint64_t dx = magnitude(start.x, box.center_x);
  const uint64_t dy = magnitude(start.y, box.center_y);
  return dx * dx + dy * dy;
}

// Distance from the segment's start to the box's centre as the routing
// measures it.
uint64_t distance_to(Point start, const ScanHit& box) { return rough_sqrt(square_to(start, box)); }

// A lower bound on distance_to(start, box) for a box whose centre is at least
// `offset` pixels from the start horizontally or vertically (offset >= 0):
// rough_sqrt is monotone, and rough_sqrt(d * d) = d, as
// d (d + 1) / 2 >= d^2 / 2 > (d - 1) d / 2.
uint64_t unseen_distance(int64_t offset) {
  constexpr uint64_t kCap = uint64_t{1} << 31;
  return std::min(static_cast<uint64_t>(offset), kCap);
}

// The point by which a segment from a start at height from_y goes around
// `box`, or x = 0 when the box does not turn it aside. Steps the counter of
// the side it takes, also when a later rule replaces the point.
Point detour_point(FORME_RECTANGLE& box, const ObstacleBounds& edges, const SegmentLine& line,
                   const Meeting& meeting, int64_t from_y) {
  Point v;
  // A box over the page's left edge: provisional point beside it.
  if (over_page_edge(edges)) {
    if (edges.middle <= 0) {
      v = {edges.right + step_margin(box.marge_y), edges.bottom};
    } else {
      v = {edges.left - step_margin(box.marge_x), edges.bottom};
    }
  }
  if (meeting.crosses_bottom) {
    // Pass on the side of the middle where the line crosses.
    if (meeting.bottom_column < edges.middle) {
      v = {edges.left - step_margin(box.marge_x), edges.bottom};
    } else {
      v = {edges.right + step_margin(box.marge_y), edges.bottom};
    }
  } else if (meeting.crosses_side && line.slope > 0) {
    if (line.slope > 1 || from_y < edges.bottom) {
      const int64_t m = step_margin(box.marge_y);
      v = {edges.right + m, edges.top - m};
    } else {
      v = {edges.left - step_margin(box.marge_x), edges.bottom};
    }
  } else if (meeting.crosses_side) {
    if (line.slope >= -1 && from_y >= edges.bottom) {
      v = {edges.right + step_margin(box.marge_y), edges.bottom};
    } else {
      const int64_t m = step_margin(box.marge_x);
      v = {edges.left - m, edges.top - m};
    }
  }
  return v;
}

uint64_t triangle(uint64_t i) { return i * (i + 1) / 2; }

}  // namespace

uint64_t rough_sqrt(uint64_t n) {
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
  stepped_.clear();
  pending_.clear();
  try {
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
  } catch (...) {
    undo_last_collision();
    throw;
  }
}

void Router::undo_last_collision() {
  for (size_t i = stepped_.size(); i > 0; --i) {
    const Stepped& s = stepped_[i - 1];
    s.box->marge_x = s.marge_x;
    s.box->marge_y = s.marge_y;
  }
  stepped_.clear();
}

// The candidates are taken from the index nearest cells first, and only as
// far out as the nearest box that turns the segment aside: once the index's
// reach guarantees that every box not found yet is farther than that box,
// the order of the boxes at its distance is known (the sort's order of one
// distance depends only on the boxes at that distance or nearer, in list
// order). The scan first skips the cells where the segment's line meets no
// box; that finds every box that turns it, and when only one does at the
// nearest distance, the order of that distance's boxes does not matter.
// Only when several do is every candidate as near looked at.
bool Router::first_detour(size_t excluded, Point start, Point end, Point* detour) {
  line_ = segment_line(start, end);
  known_.clear();
  taken_ = 0;
  turning_.clear();
  index_.start_scan(start.x, start.y, end.x, end.y, excluded, line_, &known_);
  take_found(start);
  bool every_candidate = false;  // whether the scan appends the others too
  uint64_t untried = 0;          // the boxes nearer than this have been tried
  for (;;) {
    bool several = false;
    size_t one = 0;
    const uint64_t nearest = nearest_turning(untried, &several, &one);
    // The box likely to be tried: its counters are read once the scan has
    // gone as far as it.
    if (nearest != kFar && !several) index_.prefetch_counters(known_[one].position);
    const int64_t reach = index_.scan_reach();
    if (reach == ObstacleIndex::kScanComplete && nearest == kFar) return false;
    if (reach != ObstacleIndex::kScanComplete && unseen_distance(reach) <= nearest) {
      // A box not found yet may be as near: scan as far as that box, or,
      // while none is known, to the next cells that may hold one.
      if (nearest != kFar) {
        index_.scan_to(std::max(reach + 1, static_cast<int64_t>(nearest) + 1), &known_);
      } else {
        index_.scan_past_empty_cells(&known_);
      }
      take_found(start);
      continue;
    }
    if (several && !every_candidate) {
      every_candidate = true;
      index_.scan_all(&known_);
      take_found(start);
      continue;
    }
    // With one box turning it at this distance, the order is that box.
    if (!several ? tries_box(known_[one], start, detour) : detour_at(nearest, start, detour)) {
      return true;
    }
    untried = nearest + 1;
  }
}

namespace {

// The heap order of the turning boxes: the nearest on top.
struct Farther {
  template <typename T>
  bool operator()(const T& x, const T& y) const {
    return x.square > y.square;
  }
};

}  // namespace

void Router::take_found(Point start) {
  for (; taken_ < known_.size(); ++taken_) {
    const ScanHit& hit = known_[taken_];
    if (!hit.turns) continue;
    turning_.push_back({square_to(start, hit), static_cast<uint32_t>(taken_)});
    std::push_heap(turning_.begin(), turning_.end(), Farther());
  }
}

uint64_t Router::nearest_turning(uint64_t from, bool* several, size_t* one) {
  // Nearer than `from`: a distance of from - 1 or less.
  while (!turning_.empty() && from > 0 && turning_.front().square <= rough_sqrt_bound(from - 1)) {
    std::pop_heap(turning_.begin(), turning_.end(), Farther());
    turning_.pop_back();
  }
  if (turning_.empty()) return kFar;
  const Turning& top = turning_.front();
  if (top.square != root_of_) {
    root_of_ = top.square;
    root_ = rough_sqrt(top.square);
  }
  // In a heap, each element is no nearer than its parent (2i + 1 and 2i + 2
  // are the children of i), so another box as near as the top would be one
  // of the top's children.
  const uint64_t as_near = rough_sqrt_bound(root_);
  *several = (turning_.size() > 1 && turning_[1].square <= as_near) ||
             (turning_.size() > 2 && turning_[2].square <= as_near);
  *one = top.known;
  return root_;
}

bool Router::tries_box(const ScanHit& hit, Point start, Point* detour) {
  const Meeting meeting = meeting_of(hit, line_);
  if (!turns_aside(hit, meeting)) return false;
  // The middle from the edges: right - left is the box's width in pixels.
  const ObstacleBounds edges{
      hit.left,     hit.top,     hit.right, hit.bottom, hit.left + (hit.right - hit.left) / 2,
      hit.center_x, hit.center_y};
  FORME_RECTANGLE& box = index_.box(hit.position);
  stepped_.push_back({&box, box.marge_x, box.marge_y});  // before any counter steps
  const Point v = detour_point(box, edges, line_, meeting, start.y);
  if (v.x == 0) return false;
  *detour = v;
  return true;
}

bool Router::detour_at(uint64_t distance, Point start, Point* detour) {
  near_known_.clear();
  for (size_t k = 0; k < known_.size(); ++k) {
    if (distance_to(start, known_[k]) <= distance) near_known_.push_back(static_cast<uint32_t>(k));
  }
  std::sort(near_known_.begin(), near_known_.end(),
            [&](uint32_t x, uint32_t y) { return known_[x].position < known_[y].position; });
  near_.clear();
  for (uint32_t k : near_known_) {
    near_.push_back({distance_to(start, known_[k]), known_[k].position});
  }
  selection_order_of(near_, distance, &order_);
  for (uint32_t index : order_) {
    if (tries_box(known_[near_known_[index]], start, detour)) return true;
  }
  return false;
}

}  // namespace protodiag
