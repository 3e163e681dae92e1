// Where a segment's line meets a box, by the routing's rules: the line
// through the segment as the routing computes it, the column at the height
// of the box's bottom edge and the row at its side, and whether the box
// turns the segment aside at all. The router reads them to make a detour;
// the obstacle index reads them to append, while it skips what stays clear
// of the line, exactly the boxes that turn the segment.
#ifndef PROTODIAG_ROUTING_LINE_MEETING_H_
#define PROTODIAG_ROUTING_LINE_MEETING_H_

#include <cstdint>

namespace protodiag {

// The line through a segment as the routing computes it: slope and
// intercept, or, for a vertical segment, slope 0 and intercept = its x.
// (A horizontal segment has slope 0 too, and its intercept is its y, which
// the rules below then read as a column: that is the routing's rule.)
struct SegmentLine {
  double slope = 0;
  double intercept = 0;
};

// Truncation toward zero; values beyond int64_t saturate, which keeps every
// comparison with a box edge as it would be with unbounded integers.
inline int64_t truncate_toward_zero(double value) {
  constexpr double kLimit = 9.2e18;
  if (value >= kLimit) return INT64_MAX;
  if (value <= -kLimit) return INT64_MIN;
  return static_cast<int64_t>(value);
}

// Where the segment's line meets a box: the column at the height of the
// box's bottom edge, and whether the line crosses the bottom edge or, failing
// that, the right edge (positive slope) or the left edge (negative slope).
struct Meeting {
  bool crosses_bottom;
  bool crosses_side;
  int64_t bottom_column;
};

// Whether the line's row at the box's right edge (positive slope) or left
// edge (negative slope), truncated, lies in [top, bottom]. Edges: anything
// with the box's left, top, right and bottom in pixels. Precondition: the
// slope is not 0.
template <typename Edges>
bool crosses_side(const Edges& edges, const SegmentLine& line) {
  const int64_t side = line.slope > 0 ? edges.right : edges.left;
  const int64_t row = truncate_toward_zero(line.slope * static_cast<double>(side) + line.intercept);
  return edges.top <= row && row <= edges.bottom;
}

template <typename Edges>
Meeting meeting_of(const Edges& edges, const SegmentLine& line) {
  Meeting m{false, false, 0};
  const double at_bottom = line.slope != 0
                               ? (static_cast<double>(edges.bottom) - line.intercept) / line.slope
                               : line.intercept;
  m.bottom_column = truncate_toward_zero(at_bottom);
  m.crosses_bottom = edges.left <= m.bottom_column && m.bottom_column <= edges.right;
  if (m.crosses_bottom || line.slope == 0) return m;
  m.crosses_side = crosses_side(edges, line);
  return m;
}

template <typename Edges>
bool over_page_edge(const Edges& edges) {
  return edges.left <= 0 && edges.right >= 0;
}

// Whether any of the routing's rules gives the box a detour point. A box
// for which none does changes neither the route nor a counter.
template <typename Edges>
bool turns_aside(const Edges& edges, const Meeting& meeting) {
  return over_page_edge(edges) || meeting.crosses_bottom || meeting.crosses_side;
}

template <typename Edges>
bool turns_aside(const Edges& edges, const SegmentLine& line) {
  if (over_page_edge(edges)) return true;
  const Meeting m = meeting_of(edges, line);
  return m.crosses_bottom || m.crosses_side;
}

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_LINE_MEETING_H_
