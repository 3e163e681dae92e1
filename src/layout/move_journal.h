// The x each box had before the adjusting of one placement moved it, so that
// the placement can be undone: both the pushes (placement) and the waves
// (wave) note the boxes they move in it.
#ifndef PROTODIAG_LAYOUT_MOVE_JOURNAL_H_
#define PROTODIAG_LAYOUT_MOVE_JOURNAL_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/placed_index.h"

namespace protodiag {

// Costs one bit per placed box and one record per box moved, not one per move.
class MoveJournal {
 public:
  // Starts the record of a new placement's moves among `boxes` boxes.
  void begin(size_t boxes);
  // Call before each move of box `rank` (below the count given to begin)
  // away from old_x.
  void note(uint32_t rank, int64_t old_x) {
    uint64_t& word = seen_[rank >> 6];
    const uint64_t bit = uint64_t{1} << (rank & 63);
    if ((word & bit) != 0) return;
    word |= bit;
    saved_.emplace_back(rank, old_x);
  }
  // Gives every box moved since begin() the x it had then.
  void undo(PlacedIndex& index) const;

 private:
  // One bit per box, set for the boxes in saved_: a push reads it at every
  // move, and a bit apiece stays in the nearest cache.
  std::vector<uint64_t> seen_;
  std::vector<std::pair<uint32_t, int64_t>> saved_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_MOVE_JOURNAL_H_
