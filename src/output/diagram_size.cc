/*
 * Takes the drawing's extent in one pass over the boxes, measured from the origin.
 */
#include "output/diagram_size.h"

#include <algorithm>

namespace protodiag {

void diagram_size(const ENS_RECTANGLES& rectangles, int64_t* width, int64_t* height) {
  // Starting from 0, an empty list gives 20 by 20, and negative edges cannot shrink that.
  int64_t right = 0;
  int64_t bottom = 0;
  for (const FORME_RECTANGLE* box : rectangles) {
    right = std::max(right, right_edge(*box));
    bottom = std::max(bottom, bottom_edge(*box));
  }
  *width = right + 20;
  *height = bottom + 20;
}

}  // namespace protodiag
