// The size of a drawn diagram, the same in the SVG document and the page.
#ifndef PROTODIAG_OUTPUT_DIAGRAM_SIZE_H_
#define PROTODIAG_OUTPUT_DIAGRAM_SIZE_H_

#include <cstdint>

#include "layout/box.h"

namespace protodiag {

// The document's size: the greatest right and bottom edges of the boxes,
// each plus a 20 pixel margin.
void diagram_size(const ENS_RECTANGLES& rectangles, int64_t* width, int64_t* height);

}  // namespace protodiag

#endif  // PROTODIAG_OUTPUT_DIAGRAM_SIZE_H_
