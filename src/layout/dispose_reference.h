// The layout step by step, as a measure for the fast form in the tests: every
// pass rebuilds every box, walks the ancestors of every waiting prototype
// with get_morts_vivants, looks boxes up by name in the list, and adjusts by
// the recursive rule, each call scanning the whole list (on an explicit
// stack, so that a cascade of any length fits). Small inputs only: the
// adjusting costs the length of the list for every push.
#ifndef PROTODIAG_LAYOUT_DISPOSE_REFERENCE_H_
#define PROTODIAG_LAYOUT_DISPOSE_REFERENCE_H_

#include <cstdint>

#include "layout/box.h"
#include "layout/dispose.h"
#include "layout/placement.h"

namespace protodiag {

// The ancestor walk: appends to visited, depth first in the order of the
// parent lists, each ancestor of current reachable through names not yet
// visited, and stops as soon as it appends start's name.
void get_morts_vivants(const ENS_FICHIERS& fichiers, const FICHIER& current, const FICHIER& start,
                       ENS_PARENTS& visited);

// Counts the pushes made after one placement; stops the adjusting at the one
// that would pass the limit.
struct MoveBudget {
  int64_t limit;
  int64_t used = 0;
};

// Returns false when the budget ran out (every caller then stops).
bool ajuste_coord_reference(FORME_RECTANGLE& a, const ENS_RECTANGLES& list, MoveBudget& budget);

// Adjusts box a, just appended to list, within the bound; when the budget
// runs out, gives every box the x it had before and moves a right, one
// box beside it at a time, to the first x at which it is apart from every box
// beside it. Returns false in that case.
bool adjust_placed_reference(FORME_RECTANGLE& a, const ENS_RECTANGLES& list, MoveBound bound);

// In the packed layout nothing is adjusted here.
void place_rectangle_reference(SVG_CREATOR& creator, FORME_RECTANGLE& box, bool cycle,
                               const LayoutOptions& options);

// The packed layout's sweep scans every box taken before for each box.
void dispose_rectangles_reference(SVG_CREATOR& creator, const LayoutOptions& options);

// Pairs of boxes whose vertical extents meet and that are not apart, one
// way or the other: 0 for any layout that leaves no box in conflict.
int pairs_in_conflict(const SVG_CREATOR& creator);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_DISPOSE_REFERENCE_H_
