// Inheritance arrows: from the middle of a child box's top edge to the middle
// of a parent box's bottom edge, routed around the boxes in the way, made of
// straight stretches and a last one that carries a triangular head. This is
// the arrow's shape; each writer draws it in its own form.
#ifndef PROTODIAG_ROUTING_ARROW_H_
#define PROTODIAG_ROUTING_ARROW_H_

#include "layout/box.h"
#include "routing/collision.h"

namespace protodiag {

// What an arrow is made of, whoever draws it: the route from the child's top
// middle (its first point) to its last point below the parent, and the end
// of the head's stretch, the parent's bottom middle pulled back along the
// last stretch so the marker's tip meets the edge.
struct ArrowShape {
  Route route;
  double head_x = 0;
  double head_y = 0;
};

// Routes the arrow from child to parent into *shape (its route is cleared
// first, so one shape serves many arrows). The obstacles are every box the
// router was built on except the first entry that is `parent` (the child
// stays). Routing steps the clearance counters of the boxes it passes, so
// arrows must be shaped in document order; when it throws (for want of
// memory), the counters are as they were, and the arrow can be shaped again.
void shape_arrow(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router,
                 ArrowShape* shape);

// The head's end for a route ending at `last`: the aim point is the exact
// middle of the parent's bottom edge (it ends in .5 for an odd width), pulled
// back along the last stretch by 20 pixels sideways and 15 vertically at
// most. Precondition: last lies below the parent's bottom edge.
void head_end(Point last, const FORME_RECTANGLE& parent, double* x, double* y);

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_ARROW_H_
