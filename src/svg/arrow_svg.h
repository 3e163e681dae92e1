// The SVG form of an inheritance arrow: a line element per stretch of its
// route, then the head's marker and path.
#ifndef PROTODIAG_SVG_ARROW_SVG_H_
#define PROTODIAG_SVG_ARROW_SVG_H_

#include "layout/box.h"
#include "routing/arrow.h"
#include "routing/collision.h"
#include "support/byte_string.h"

namespace protodiag {

// The text of a shaped arrow: a line per pair of consecutive points, then the
// marker definition and the head's path from the route's last point to the
// head's end.
void append_arrow_text(const ArrowShape& shape, STRING& out);

// Appends the arrow from child to parent, shaped by shape_arrow.
void append_arrow(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router, STRING& out);
STRING get_fleche(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router);

}  // namespace protodiag

#endif  // PROTODIAG_SVG_ARROW_SVG_H_
