// A text form of a whole layout, so that a test can compare two layouts (the
// fast one and the straightforward one) as strings and see the first box
// where they part in a failure.
#ifndef PROTODIAG_TESTING_LAYOUT_DUMP_H_
#define PROTODIAG_TESTING_LAYOUT_DUMP_H_

#include <string>

#include "layout/box.h"

namespace protodiag {

// The whole layout as text: per box in placement order its prototype, x, y,
// size and voisins (as ranks in rectangles), then the cursors, then the box
// text fields of every prototype. Two layouts agree when their dumps do.
std::string dump_layout(const SVG_CREATOR& creator);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_LAYOUT_DUMP_H_
