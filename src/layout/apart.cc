#include "layout/apart.h"

#include <algorithm>

namespace protodiag {

BlockedSpan blocked_span(const BoxGeometry& fixed, int64_t width) {
  // At the two outermost x values one box's edge lies exactly on the end
  // of the other's zone; the cases count that as a conflict only when one
  // of the boxes is 0 wide (its x and right edge are then the same point).
  const int64_t closed = (fixed.width == 0 || width == 0) ? 0 : 1;
  return {fixed.x - width - kZoneMargin + closed, fixed.right() + kZoneMargin - closed};
}

int64_t first_free_x(std::vector<BlockedSpan>& spans, int64_t from) {
  std::sort(spans.begin(), spans.end(),
            [](const BlockedSpan& l, const BlockedSpan& r) { return l.lo < r.lo; });
  int64_t x = from;
  for (const BlockedSpan& span : spans) {
    if (span.lo > x) break;
    x = std::max(x, span.hi + 1);
  }
  return x;
}

int64_t first_apart_x(const PlacedIndex& index, uint32_t a) {
  const BoxGeometry box = index.box(a);
  std::vector<BlockedSpan> spans;
  for (uint32_t b = 0; b < index.size(); ++b) {
    if (b != a && extents_meet(box, index.box(b))) {
      spans.push_back(blocked_span(index.box(b), box.width));
    }
  }
  return first_free_x(spans, box.x);
}

}  // namespace protodiag
