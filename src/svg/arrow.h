// Inheritance arrows: from the middle of a child box's top edge to the middle
// of a parent box's bottom edge, routed around the boxes in the way, drawn as
// straight lines and a last stretch that carries a triangular head.
#ifndef PROTODIAG_SVG_ARROW_H_
#define PROTODIAG_SVG_ARROW_H_

#include "layout/box.h"
#include "support/byte_string.h"
#include "svg/collision.h"

namespace protodiag {

// Appends the arrow from child to parent. The obstacles are every box the
// router was built on except the first entry that is `parent` (the child
// stays). Routing steps the clearance counters of the boxes it passes, so
// arrows must be drawn in document order.
void append_arrow(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router, STRING& out);
STRING get_fleche(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router);

// The text of an arrow once its route is known: a line per pair of
// consecutive points, then the marker definition and the head's path from the
// route's last point to the parent's bottom middle, pulled back so the tip
// meets the edge. Precondition: the route's last point lies below the
// parent's bottom edge.
void append_arrow_text(const Route& route, const FORME_RECTANGLE& parent, STRING& out);

}  // namespace protodiag

#endif  // PROTODIAG_SVG_ARROW_H_
