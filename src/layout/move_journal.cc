/*
 * Starts and rolls back the journal, clearing only the seen_ words that saved_ names before
 * dropping it.
 */
#include "layout/move_journal.h"

namespace protodiag {

void MoveJournal::begin(size_t boxes) {
  for (const auto& [rank, x] : saved_) seen_[rank >> 6] = 0;
  seen_.resize((boxes + 63) / 64, 0);
  saved_.clear();
}

void MoveJournal::undo(PlacedIndex& index) const {
  for (const auto& [rank, x] : saved_) index.move(rank, x);
}

}  // namespace protodiag
