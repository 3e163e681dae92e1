/*
 * Bends an arrow around boxes by plain recursion, then places its head. shape_arrow_reference
 * takes the parent out of a copy of the obstacle list, routes from the child's top middle to the
 * parent's bottom middle, and derives the head from the route's last point. The clearance counters
 * live in the boxes and outlast an arrow, so a comparison holds only if both forms route the same
 * arrows in the same order from equal counters.
 */
#include "routing/collision_reference.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace protodiag {
namespace {

int64_t step(int64_t& m) {
  int64_t used = m;
  if (m <= 2) {
    m = 11;
  } else {
    m = m - 2;
  }
  return used;
}

int64_t middle_of(const FORME_RECTANGLE& box) { return box.x + (7 * box.largeur) / 2; }

}  // namespace

// Takes 0, 1, 2, ... off h until the next number is no smaller than what is left: n = 100 starts
// at h = 50 and stops at i = 10 with 5 left.
uint64_t rough_sqrt_reference(int64_t n) {
  int64_t h = (n + 1) / 2;
  int64_t i = 0;
  while (h > i) {
    h = h - i;
    i = i + 1;
  }
  return static_cast<uint64_t>(i);
}

namespace {

// Appends the route from (a, b) to (c, e) to `route`.
void append_collision(const ENS_RECTANGLES& obstacles, int64_t a, int64_t b, int64_t c, int64_t e,
                      int depth, CollisionTrace& trace, Route& route) {
  // Counting and appending come before the bounds, so a call cut short still adds its start point.
  trace.calls++;
  route.push_back({a, b});
  if (depth > kMaxCollisionDepth) {
    trace.depth_cut = true;
    return;
  }
  if (trace.calls > kMaxCollisionCalls) {
    trace.calls_cut = true;
    return;
  }

  ENS_RECTANGLES candidates;
  for (FORME_RECTANGLE* box : obstacles) {
    const int64_t left = box->x, right = box->x + 7 * box->largeur;
    const int64_t top = box->y, bottom = box->y + 12 * box->hauteur;
    // Strict comparisons: a box that only touches the segment's bounding range is no candidate.
    if (e < bottom && top < b && left < std::max(a, c) && std::min(a, c) < right) {
      candidates.push_back(box);
    }
  }
  std::vector<uint64_t> d;
  for (FORME_RECTANGLE* box : candidates) {
    const int64_t dx = a - (box->x + box->largeur / 2);
    const int64_t dy = b - (box->y + box->hauteur / 2);
    d.push_back(rough_sqrt_reference(dx * dx + dy * dy));
  }
  // This exchange sort is not stable, and its order of ties matters: distances 5, 5', 3 become 3,
  // 5', 5. A library sort could choose another box first.
  for (size_t p = 0; p + 1 < candidates.size(); ++p) {
    uint64_t best = d[p];
    for (size_t k = p + 1; k < candidates.size(); ++k) {
      if (d[k] < best) {
        std::swap(candidates[p], candidates[k]);
        std::swap(d[p], d[k]);
        best = d[p];
      }
    }
  }

  for (FORME_RECTANGLE* box : candidates) {
    double slope, intercept;
    if (a != c) {
      slope = static_cast<double>(b - e) / static_cast<double>(a - c);
      intercept = static_cast<double>(b) - slope * static_cast<double>(a);
    } else {
      slope = 0;
      intercept = static_cast<double>(a);
    }
    const int64_t left = box->x, right = box->x + 7 * box->largeur;
    const int64_t top = box->y, bottom = box->y + 12 * box->hauteur;
    double f;
    if (slope != 0) {
      f = (static_cast<double>(bottom) - intercept) / slope;
    } else {
      f = intercept;
    }
    const int64_t k = static_cast<int64_t>(f);
    int64_t vx = 0, vy = 0;
    // The step taken here stays even when a rule below replaces the point, so one box may step
    // twice.
    if (left <= 0 && right >= 0) {
      if (middle_of(*box) <= 0) {
        vx = right + step(box->marge_y);
        vy = bottom;
      } else {
        vx = left - step(box->marge_x);
        vy = bottom;
      }
    }
    if (left <= k && k <= right) {
      if (k < middle_of(*box)) {
        vx = left - step(box->marge_x);
        vy = bottom;
      } else {
        vx = right + step(box->marge_y);
        vy = bottom;
      }
    } else if (slope == 0) {
    } else if (slope > 0) {
      // Height of the line at the right edge, truncated toward zero.
      const int64_t p = static_cast<int64_t>(slope * static_cast<double>(right) + intercept);
      if (top <= p && p <= bottom) {
        if (slope > 1 || b < bottom) {
          const int64_t m = step(box->marge_y);
          vx = right + m;
          vy = top - m;
        } else {
          vx = left - step(box->marge_x);
          vy = bottom;
        }
      }
    } else {
      const int64_t o = static_cast<int64_t>(slope * static_cast<double>(left) + intercept);
      if (top <= o && o <= bottom) {
        if (slope >= -1 && b >= bottom) {
          vx = right + step(box->marge_y);
          vy = bottom;
        } else {
          const int64_t m = step(box->marge_x);
          vx = left - m;
          vy = top - m;
        }
      }
    }
    // With vx still 0 the next candidate is tried. The first half is routed before the second,
    // which sees the counters it stepped.
    if (vx != 0) {
      append_collision(obstacles, a, b, vx, vy, depth + 1, trace, route);
      append_collision(obstacles, vx, vy, c, e, depth + 1, trace, route);
      break;
    }
  }
}

}  // namespace

// trace.calls is not reset here, so the call bound holds per arrow only with a fresh trace.
Route collision_reference(const ENS_RECTANGLES& obstacles, int64_t a, int64_t b, int64_t c,
                          int64_t e, int depth, CollisionTrace& trace) {
  Route route;
  append_collision(obstacles, a, b, c, e, depth, trace, route);
  return route;
}

ArrowShape shape_arrow_reference(FORME_RECTANGLE& child, FORME_RECTANGLE& parent,
                                 const ENS_RECTANGLES& all, CollisionTrace& trace) {
  // Only the pointers are copied; the counters stepped are those of the caller's boxes.
  ENS_RECTANGLES obstacles = all;
  auto it = std::find(obstacles.begin(), obstacles.end(), &parent);
  if (it != obstacles.end()) obstacles.erase(it);
  const int64_t ax = child.x + (7 * child.largeur) / 2, ay = child.y;
  const int64_t ex = parent.x + (7 * parent.largeur) / 2, ey = parent.y + 12 * parent.hauteur;
  Route route = collision_reference(obstacles, ax, ay, ex, ey, 1, trace);
  // Guarantees that the last point lies below the parent's bottom edge, keeping the divisor in
  // theta positive.
  if (ey >= route.back().y) route.push_back({ex, ey + 30});

  const Point l = route.back();
  // Not truncated, unlike ex: a largeur of 3 gives 10.5 here and 10 there.
  const double tx = static_cast<double>(parent.x) + 3.5 * static_cast<double>(parent.largeur);
  const double ty = static_cast<double>(ey);
  const double theta =
      std::atan(std::fabs(tx - static_cast<double>(l.x)) / (static_cast<double>(l.y) - ty));
  const double s = 20 * std::sin(theta);
  const double px = tx > static_cast<double>(l.x) ? tx - s : tx + s;
  const double py = ty + 15 * std::cos(theta);
  return {route, px, py};
}

}  // namespace protodiag
