/*
 * Routes one arrow around the boxes, makes its last point lie below the parent, then derives from
 * that point where the head's stretch ends.
 */
#include "routing/arrow.h"

#include <cmath>

namespace protodiag {

void head_end(Point last, const FORME_RECTANGLE& parent, double* x, double* y) {
  const double aim_x = static_cast<double>(parent.x) + 3.5 * static_cast<double>(parent.largeur);
  const double aim_y = static_cast<double>(bottom_edge(parent));
  const double last_x = static_cast<double>(last.x);
  const double last_y = static_cast<double>(last.y);
  // The angle is taken from the vertical: a last point 30 right of the aim and 40 below gives sine
  // 0.6 and cosine 0.8, so the end lies 12 right and 12 below.
  const double theta = std::atan(std::fabs(aim_x - last_x) / (last_y - aim_y));
  const double side = 20 * std::sin(theta);
  *x = aim_x > last_x ? aim_x - side : aim_x + side;
  *y = aim_y + 15 * std::cos(theta);
}

void shape_arrow(FORME_RECTANGLE& child, FORME_RECTANGLE& parent, Router& router,
                 ArrowShape* shape) {
  const Point start{child.x + (kPixelsPerChar * child.largeur) / 2, child.y};
  const Point end{parent.x + (kPixelsPerChar * parent.largeur) / 2, bottom_edge(parent)};
  Route& route = shape->route;
  route.clear();
  router.collision(router.first_position(&parent), start, end, &route);
  // An arrow always reaches its parent from below.
  if (end.y >= route.back().y) {
    try {
      // The added point keeps the height difference that head_end divides by above zero.
      route.push_back({end.x, end.y + 30});
    } catch (...) {
      // collision has already stepped the clearance counters, so a failed push_back must take
      // those steps back before the arrow is shaped again.
      router.undo_last_collision();
      throw;
    }
  }
  head_end(route.back(), parent, &shape->head_x, &shape->head_y);
}

}  // namespace protodiag
