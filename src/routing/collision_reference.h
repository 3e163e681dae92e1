// Straightforward forms of the arrow routing, for tests only: the routing recurses literally over a
// copied obstacle list, filters every box on every call, sorts every candidate list in full and
// takes the integer square root by its subtraction loop. The fast forms must give the same bytes
// and leave the same clearance counters.
#ifndef PROTODIAG_ROUTING_COLLISION_REFERENCE_H_
#define PROTODIAG_ROUTING_COLLISION_REFERENCE_H_

#include <cstdint>

#include "layout/box.h"
#include "routing/arrow.h"
#include "routing/collision.h"

namespace protodiag {

// What one arrow's routing did, to tell which bounds a test exercised.
struct CollisionTrace {
  int calls = 0;
  bool depth_cut = false;  // some call was nested beyond the depth bound
  bool calls_cut = false;  // some call came after the call bound
};

uint64_t rough_sqrt_reference(int64_t n);

Route collision_reference(const ENS_RECTANGLES& obstacles, int64_t a, int64_t b, int64_t c,
                          int64_t e, int depth, CollisionTrace& trace);

// The arrow from child to parent as shape_arrow makes it, with every box of
// `all` but the first entry that is `parent` as obstacles.
ArrowShape shape_arrow_reference(FORME_RECTANGLE& child, FORME_RECTANGLE& parent,
                                 const ENS_RECTANGLES& all, CollisionTrace& trace);

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_COLLISION_REFERENCE_H_
