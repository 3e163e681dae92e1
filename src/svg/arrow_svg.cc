/*
 * Turns a routed arrow into SVG text appended to the caller's buffer. append_arrow has shape_arrow
 * fill an ArrowShape from the two boxes and the router, and append_arrow_text then only formats
 * that shape, so it serves equally for shapes that were routed beforehand.
 */
#include "svg/arrow_svg.h"

#include "output/number_text.h"

namespace protodiag {

void append_arrow_text(const ArrowShape& shape, STRING& out) {
  const Route& route = shape.route;
  // Starting at 1 gives each pass a previous point: n points make n - 1 lines, and a route of one
  // point leaves only the head.
  for (size_t i = 1; i < route.size(); ++i) {
    out.append("<line x1=\"");
    append_in(route[i - 1].x, out);
    out.append("\" y1=\"");
    append_in(route[i - 1].y, out);
    out.append("\" x2=\"");
    append_in(route[i].x, out);
    out.append("\" y2=\"");
    append_in(route[i].y, out);
    out.append("\" stroke=\"black\"/>\n");
  }
  out.append(
      "<defs> <marker id=\"Triangle\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" "
      "markerUnits=\"strokeWidth\" markerWidth=\"15\" markerHeight=\"20\" orient=\"auto\"> "
      "<path d=\"M 0 0 L 10 5 L 0 10 z\" /> </marker> </defs> <path d=\"M ");
  // The cast selects the floating-point form, 108.000000 where the lines above write 108. The
  // route must hold at least one point for back().
  append_in(static_cast<double>(route.back().x), out);
  out.push_back(' ');
  append_in(static_cast<double>(route.back().y), out);
  out.append(" L ");
  append_in(shape.head_x, out);
  out.push_back(' ');
  append_in(shape.head_y, out);
  out.append(
      " \" fill=\"none\" stroke=\"black\" stroke-width=\"1\" marker-end=\"url(#Triangle)\"  />\n");
}

void append_arrow(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router, STRING& out) {
  ArrowShape shape;
  shape_arrow(child, parent, router, &shape);
  append_arrow_text(shape, out);
}

STRING get_fleche(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router) {
  STRING out;
  append_arrow(child, parent, router, out);
  return out;
}

}  // namespace protodiag
