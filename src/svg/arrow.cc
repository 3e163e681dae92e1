#include "svg/arrow.h"

#include <cmath>

#include "svg/number_text.h"

namespace protodiag {

void append_arrow_text(const Route& route, const FORME_RECTANGLE& parent, STRING& out) {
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

  // The aim point is the exact middle of the bottom edge (it ends in .5 for
  // an odd width); the head's end is pulled back along the last stretch by
  // 20 pixels sideways and 15 vertically at most.
  const Point last = route.back();
  const double aim_x = static_cast<double>(parent.x) + 3.5 * static_cast<double>(parent.largeur);
  const double aim_y = static_cast<double>(bottom_edge(parent));
  const double last_x = static_cast<double>(last.x);
  const double last_y = static_cast<double>(last.y);
  const double theta = std::atan(std::fabs(aim_x - last_x) / (last_y - aim_y));
  const double side = 20 * std::sin(theta);
  const double end_x = aim_x > last_x ? aim_x - side : aim_x + side;
  const double end_y = aim_y + 15 * std::cos(theta);

  out.append(
      "<defs> <marker id=\"Triangle\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" "
      "markerUnits=\"strokeWidth\" markerWidth=\"15\" markerHeight=\"20\" orient=\"auto\"> "
      "<path d=\"M 0 0 L 10 5 L 0 10 z\" /> </marker> </defs> <path d=\"M ");
  append_in(last_x, out);
  out.push_back(' ');
  append_in(last_y, out);
  out.append(" L ");
  append_in(end_x, out);
  out.push_back(' ');
  append_in(end_y, out);
  out.append(
      " \" fill=\"none\" stroke=\"black\" stroke-width=\"1\" marker-end=\"url(#Triangle)\"  />\n");
}

void append_arrow(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router, STRING& out) {
  const Point start{child.x + (kPixelsPerChar * child.largeur) / 2, child.y};
  const Point end{parent.x + (kPixelsPerChar * parent.largeur) / 2, bottom_edge(parent)};
  Route route;
  router.collision(router.first_position(&parent), start, end, &route);
  // An arrow always reaches its parent from below.
  if (end.y >= route.back().y) route.push_back({end.x, end.y + 30});
  append_arrow_text(route, parent, out);
}

STRING get_fleche(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router) {
  STRING out;
  append_arrow(child, parent, router, out);
  return out;
}

}  // namespace protodiag
