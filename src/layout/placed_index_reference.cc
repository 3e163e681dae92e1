/*
 * Finds a box's conflicts by testing the ranks past `after` one by one, so they come out in
 * increasing order unsorted.
 */
#include "layout/placed_index_reference.h"

namespace protodiag {

void conflicts_after_reference(const PlacedIndex& index, uint32_t a, uint32_t after,
                               std::vector<uint32_t>* out) {
  const auto count = static_cast<uint32_t>(index.size());
  for (uint32_t b = after == kNoBox ? 0 : after + 1; b < count; ++b) {
    // A box lies within its own zone, so without the b != a test it would list itself.
    if (b != a && index.in_conflict(a, b)) out->push_back(b);
  }
}

}  // namespace protodiag
