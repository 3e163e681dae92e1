// The packed layout's positions: every box placed once, in one sweep down
// the diagram, with no pushes.
//
// The boxes are taken by y ascending (at equal y the box placed later
// first). A box wants the x it got at the cursor, or else the mean of the
// final x of the parent boxes it found when it was placed (their sum divided
// by the number of names in its parents list, rounded down); it goes to the
// smallest x at or right of that at which it stands apart from every box
// taken before it whose vertical extent meets its own. Those boxes are the
// ones whose bottom edge is not above its y, so the sweep holds them in a
// SweepLine and drops each one when the sweep passes its bottom edge.
#ifndef PROTODIAG_LAYOUT_PACKING_H_
#define PROTODIAG_LAYOUT_PACKING_H_

#include <cstdint>
#include <vector>

#include "layout/placed_index.h"

namespace protodiag {

// A box by its rank in placement order.
struct PackedBox {
  BoxGeometry geometry;  // x: the cursor's x for a box placed at the cursor
  bool at_cursor = false;
  // Its parents' boxes found when it was placed: ranks parent_ranks[begin,
  // end), all of them above it. Unused for a box placed at the cursor.
  uint32_t parents_begin = 0;
  uint32_t parents_end = 0;
  int64_t parent_names = 0;  // the number of names in its parents list (> 0)
};

// The final x of every box, by rank. Precondition: every box's bottom is at
// or below its y, and its x is not negative.
std::vector<int64_t> pack_boxes(const std::vector<PackedBox>& boxes,
                                const std::vector<uint32_t>& parent_ranks);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PACKING_H_
