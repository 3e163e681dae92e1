// When two boxes stand apart side by side: neither is in conflict with the
// other by the three cases the pushes test (each box taken in turn as the one
// whose zone is tested). A box that cannot be pushed into place is moved
// right to the first x where it stands apart from every box beside it; the
// packed layout places every box that way.
#ifndef PROTODIAG_LAYOUT_APART_H_
#define PROTODIAG_LAYOUT_APART_H_

#include <cstdint>
#include <vector>

#include "layout/placed_index.h"

namespace protodiag {

// Side by side only; the caller checks that the vertical extents meet.
inline bool apart(const BoxGeometry& a, const BoxGeometry& b) {
  return conflict_between(a, b) == Conflict::kNone && conflict_between(b, a) == Conflict::kNone;
}

// The x values, lo to hi inclusive, at which a box `width` pixels wide is
// not apart from `fixed`. They always form one range: from fixed.x - width
// - 20 (or one more) to fixed's right edge + 20 (or one less), the ends
// included exactly when one of the two boxes is 0 wide.
struct BlockedSpan {
  int64_t lo;
  int64_t hi;
};

BlockedSpan blocked_span(const BoxGeometry& fixed, int64_t width);

// The smallest x >= from that lies in none of the spans. Reorders spans.
int64_t first_free_x(std::vector<BlockedSpan>& spans, int64_t from);

// The smallest x >= box a's x at which a stands apart from every other box
// of the index whose vertical extent meets its own. Looks at every box.
int64_t first_apart_x(const PlacedIndex& index, uint32_t a);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_APART_H_
