// The layout: one placed box per prototype, parents before children, in
// placement passes; inheritance cycles broken by the cycle rule.
#ifndef PROTODIAG_LAYOUT_DISPOSE_H_
#define PROTODIAG_LAYOUT_DISPOSE_H_

#include "layout/box.h"

namespace protodiag {

// Precondition: creator.fichiers is consolidated, rectangles is empty and
// both cursors are 10. Afterwards rectangles holds one box per prototype.
void dispose_rectangles(SVG_CREATOR& creator);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_DISPOSE_H_
