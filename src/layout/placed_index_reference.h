// The straightforward form of PlacedIndex's query, for the differential
// tests: every box of the index tried, in rank order.
#ifndef PROTODIAG_LAYOUT_PLACED_INDEX_REFERENCE_H_
#define PROTODIAG_LAYOUT_PLACED_INDEX_REFERENCE_H_

#include <cstdint>
#include <vector>

#include "layout/placed_index.h"

namespace protodiag {

// What PlacedIndex::conflicts_after(a, after, out) appends.
void conflicts_after_reference(const PlacedIndex& index, uint32_t a, uint32_t after,
                               std::vector<uint32_t>* out);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACED_INDEX_REFERENCE_H_
