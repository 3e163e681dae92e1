#include "layout/dispose.h"

namespace protodiag {

void dispose_rectangles(SVG_CREATOR& creator) {}

}  // namespace protodiag
