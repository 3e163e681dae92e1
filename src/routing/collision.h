// Arrow routing: the route of an arrow from a start point to an end point,
// bent around the corners of the boxes in its way, one obstacle at a time.
//
// Every detour steps a clearance counter (marge_x on the left side, marge_y
// on the right side) of the box it passes, and the counters carry over from
// one arrow to the next, so routes depend on the order in which arrows are
// routed and the calls below must be made in exactly that order.
#ifndef PROTODIAG_ROUTING_COLLISION_H_
#define PROTODIAG_ROUTING_COLLISION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/box.h"
#include "routing/line_meeting.h"
#include "routing/obstacle_index.h"
#include "routing/selection_order.h"

namespace protodiag {

struct Point {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const Point&) const = default;
};
using Route = std::vector<Point>;

// Bounds of one arrow's routing: a call nested deeper than kMaxCollisionDepth
// (the first call is level 1), or beyond the kMaxCollisionCalls-th call of the
// arrow (the first call counts, and so does every call that is cut short),
// returns its start point alone, so that stretch is drawn straight.
inline constexpr int kMaxCollisionDepth = 40;
inline constexpr int kMaxCollisionCalls = 4000;

// The counter step: returns the value to use, then m becomes 11 when it was 2
// or less, else m - 2.
inline int64_t step_margin(int64_t& m) {
  const int64_t used = m;
  m = m <= 2 ? 11 : m - 2;
  return used;
}

// r(n): the least i >= 0 with i * (i + 1) / 2 >= (n + 1) div 2, a rough
// integer square root. Precondition: 0 <= n <= 2^63.
uint64_t rough_sqrt(uint64_t n);

// The greatest n with r(n) <= d, d (d + 1): r(n) <= d exactly when
// (n + 1) div 2 <= d (d + 1) / 2, and d (d + 1) is even. So distances can be
// compared as squares, without a root. Precondition: d < 2^32.
inline uint64_t rough_sqrt_bound(uint64_t d) { return d * (d + 1); }

// Routes segments over the boxes of one diagram. Holds the spatial index
// (built once) and the scratch lists of the routing, so one Router serves
// every arrow of a document.
class Router {
 public:
  explicit Router(const ENS_RECTANGLES& all) : index_(all) {}

  // Position of the first entry that is this very box, ObstacleIndex::kNone
  // when absent.
  size_t first_position(const FORME_RECTANGLE* box) const { return index_.first_position(box); }

  // Appends to *route the route from start to end over the obstacles "every
  // listed box but the one at position `excluded`": start, then for the first
  // candidate (nearest first) that gives a detour point v, the route from start
  // to v followed by the route from v to end. The end point itself is never
  // appended. Steps the counters of the boxes passed. When it throws (for
  // want of memory), the counters are as they were before the call, so the
  // route can be asked for again.
  void collision(size_t excluded, Point start, Point end, Route* route);

  // Sets the counters the last call of collision stepped back as they were
  // before it. Precondition: no box has been routed around since.
  void undo_last_collision();

 private:
  struct PendingCall {
    Point start;
    Point end;
    int depth;
  };
  // The detour point of the first candidate, nearest first, that gives one.
  bool first_detour(size_t excluded, Point start, Point end, Point* detour);
  // Puts the boxes the index has appended to known_ since the last call
  // that turn the segment aside into turning_, with their distances.
  void take_found(Point start);
  // The least distance, `from` or more, of a known box that turns the
  // segment aside (kFar when none does), whether several known ones do at
  // it, and the index into known_ of one of them. `from` never decreases
  // during one segment's search: the turning boxes nearer than it are
  // dropped for good.
  uint64_t nearest_turning(uint64_t from, bool* several, size_t* one);
  // Whether the box the index told of in `hit` turns the segment aside, with a detour
  // point whose x is not 0; steps its counters when it turns the segment.
  bool tries_box(const ScanHit& hit, Point start, Point* detour);
  // Tries the boxes at `distance` that turn the segment aside, in the order
  // of the nearest-first sort. Precondition: known_ holds every candidate
  // that near.
  bool detour_at(uint64_t distance, Point start, Point* detour);

  static constexpr uint64_t kFar = UINT64_MAX;

  ObstacleIndex index_;
  SegmentLine line_;  // of the segment being routed
  // The candidates found so far, in no order, as the index appends them;
  // take_found has seen the first taken_.
  std::vector<ScanHit> known_;
  size_t taken_ = 0;
  // The known boxes that turn the segment aside, as a heap nearest first:
  // a long segment knows thousands of boxes, and its search asks for the
  // nearest turning one again after each widening of the scan. They are
  // ordered by the square their distance is the rough root of, which
  // orders them alike; the root is taken for the nearest only, and kept
  // while it stays the nearest.
  struct Turning {
    uint64_t square;
    uint32_t known;  // index into known_
  };
  std::vector<Turning> turning_;
  uint64_t root_of_ = UINT64_MAX;  // the square whose root root_ is (none above 2^63)
  uint64_t root_ = 0;
  std::vector<Candidate> near_;       // those at the distance tried or nearer, by position
  std::vector<uint32_t> near_known_;  // their indices into known_
  std::vector<uint32_t> order_;
  std::vector<PendingCall> pending_;
  // The counters of each box the last call stepped, before it did, in the
  // order stepped.
  struct Stepped {
    FORME_RECTANGLE* box;
    int64_t marge_x;
    int64_t marge_y;
  };
  std::vector<Stepped> stepped_;
};

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_COLLISION_H_
