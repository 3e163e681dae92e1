// Box placement: a box goes to the cursor of the pass (no parents, or the
// cycle rule) or below its lowest parent at the mean x of its parents, is
// linked to its parents' boxes, and boxes that come closer than 20 pixels side
// by side are pushed apart.
//
// While the layout runs, the x of the placed boxes lives in the Placement's
// index, which the pushes update; sync_positions() writes it back into the
// boxes when the layout is done.
#ifndef PROTODIAG_LAYOUT_PLACEMENT_H_
#define PROTODIAG_LAYOUT_PLACEMENT_H_

#include <cstdint>
#include <vector>

#include "layout/box.h"
#include "layout/layering.h"
#include "layout/placed_index.h"

namespace protodiag {

// The number of pushes (changes of a box's x) that adjusting after one
// placement may make; the pushes stop at the one that would pass it.
inline constexpr int64_t kMoveLimit = 200000;

// Appends other at the end of box's voisins; never checks for duplicates.
void ajout_coord(FORME_RECTANGLE& box, FORME_RECTANGLE& other);

// Resolves the side-by-side conflicts of box `a` with the placed boxes, in the
// order of the recursive rule: the boxes of the list are tried in placement
// order against a's current zone; a box in conflict is moved and adjusted in
// turn, against the whole list, before a goes on with the next one. Runs on an
// explicit stack. Returns the number of moves made (at most move_limit).
int64_t ajuste_coord(PlacedIndex& index, uint32_t a, int64_t move_limit);

// The placement state of one layout.
class Placement {
 public:
  // Precondition: creator.rectangles is empty; graph indexes
  // creator.fichiers. cell_width and band_height tune the index only.
  Placement(SVG_CREATOR& creator, const ParentGraph& graph, int64_t cell_width, int64_t band_height,
            int64_t move_limit);

  // Places the box of the prototype at `position` in fichiers (the box built
  // by cree_rectangle for it), links it to the boxes of its parents that are
  // placed already, in placement order, and adjusts. Returns its rank.
  uint32_t place_rectangle(uint32_t position, const FORME_RECTANGLE& box, bool cycle);

  // Links the box of rank r again to every placed parent box, in placement
  // order (the end-of-pass links of the cycle rule).
  void link_placed_parents(uint32_t rank);

  // Writes the final x of every placed box into the box.
  void sync_positions();

  // The pushes made so far by all the adjusting.
  int64_t moves() const { return moves_; }
  // The placements after which the pushes reached the bound.
  int64_t stopped() const { return stopped_; }

 private:
  // Ranks of the placed boxes among the parents of `position`, each box
  // once, in placement order.
  const std::vector<uint32_t>& placed_parent_ranks(uint32_t position);

  SVG_CREATOR& creator_;
  const ParentGraph& graph_;
  PlacedIndex index_;
  int64_t move_limit_;
  int64_t moves_ = 0;
  int64_t stopped_ = 0;
  std::vector<uint32_t> rank_of_;      // by position in fichiers; kNoBox while waiting
  std::vector<uint32_t> position_of_;  // by rank
  std::vector<uint32_t> scratch_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACEMENT_H_
