// Box placement: a box goes to the cursor of the pass (no parents, or the
// cycle rule) or below its lowest parent at the mean x of its parents, is
// linked to its parents' boxes, and boxes that come closer than 20 pixels side
// by side are pushed apart.
//
// While the layout runs, the x of the placed boxes lives in the Placement's
// index, which the pushes update (the exact layout), or in the records that
// the packing sweep reads (the packed layout, which needs no index);
// finish() writes the final x into the boxes when the layout is done.
#ifndef PROTODIAG_LAYOUT_PLACEMENT_H_
#define PROTODIAG_LAYOUT_PLACEMENT_H_

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/box.h"
#include "layout/layering.h"
#include "layout/move_journal.h"
#include "layout/packing.h"
#include "layout/placed_index.h"
#include "layout/wave.h"

namespace protodiag {

// The bound on the pushes (changes of a box's x) that adjusting after one
// placement may make: max(floor, per_box x m), m the number of placed boxes
// counting the new one. A cascade that would pass it may never settle; the
// placement is then undone and the new box alone moved right until it is
// apart from its neighbours.
struct MoveBound {
  int64_t floor = 200000;
  int64_t per_box = 1000;

  int64_t for_boxes(size_t m) const { return std::max(floor, per_box * static_cast<int64_t>(m)); }
};

inline constexpr MoveBound kMoveBound{};

// kExact: every placement pushes boxes apart as it goes. kPacked: nothing is
// pushed; once every box is placed, one sweep gives each its final x (see
// packing.h). Everything else is the same in both.
enum class LayoutMode { kExact, kPacked };

// Appends other at the end of box's voisins; never checks for duplicates.
void ajout_coord(FORME_RECTANGLE& box, FORME_RECTANGLE& other);

// The explicit stack of ajuste_coord. One kept from a call to the next
// spares a deep cascade growing its stack again at every placement.
struct PushStack {
  // One frame per pending call of the recursive rule: the box it adjusts and
  // the rank of the last box it looked at. The index skips the boxes of the
  // list that are not in conflict at the moment the loop would reach them;
  // nothing moves in between, so they would have been passed over.
  //
  // A frame also keeps the other boxes that were in conflict with it when it
  // last asked the index, so that it need not ask again after each push.
  // Without waves, that list stays complete while every push below the
  // frame is a push to the right (a box moved to the right end of its
  // pusher's zone): such a push starts at the frame's zone end and moves
  // boxes further right, so it can only take boxes out of the frame's zone.
  // Any other move (a box moved left, or the adjusted box moved right past
  // the box it meets) counts as irregular and makes every frame ask the
  // index again.
  //
  // With waves (no box is then 0 wide, so a box is in conflict with another
  // exactly when that one is with it), no frame needs to ask again. When a
  // push moves a box B into conflict with a box P being adjusted, B's frame
  // lists P and pushes P before P's frame resumes, unless P is pushed or B
  // moved away first; and a wave leaves no box it moved in conflict with a
  // box being adjusted (see wave.h). So, when a frame of P resumes:
  // - if P has not been pushed since the frame made its list, every box in
  //   conflict with P is in that list;
  // - if it has, P's newest frame ended with no box in conflict with P, and
  //   none has come into conflict with P since without pushing P again: the
  //   frame ends at once.
  struct Frame {
    uint32_t box;
    uint32_t after;
    uint32_t own_kept;   // into kept: the frame's list runs from here to kept.size()
    uint32_t next_kept;  // the next entry of the list to try
    // When the list was made: the count of irregular moves (without waves)
    // or of pushes (with waves).
    uint64_t listed_at;
    // The box's x when the list was made; kNotListed while kept holds no
    // list of the frame's (no x is negative).
    int64_t listed_x;
  };
  static constexpr int64_t kNotListed = -1;

  std::vector<Frame> frames;
  // The frames' lists, each frame's after its caller's.
  RankList kept;
};

// The pushes of the rule. Where waves settled cascades whole, only bounds
// on their number are known: each settled box counts once in `moves`, and
// as many times as it moved by a pixel in `most_moves`.
struct Adjusted {
  int64_t moves = 0;       // pushes made, at least
  int64_t most_moves = 0;  // and at most
  bool cut_off = false;    // another push was due when the limit was reached
  // The bounds leave open whether the rule would reach the limit: the
  // boxes are left as they are then, and the adjusting must be made again
  // without waves.
  bool unsure = false;
};

// Resolves the side-by-side conflicts of box `a` with the placed boxes, in the
// order of the recursive rule: the boxes of the list are tried in placement
// order against a's current zone; a box in conflict is moved and adjusted in
// turn, against the whole list, before a goes on with the next one. Runs on an
// explicit stack. Makes at most move_limit pushes and stops at the one that
// would pass it, leaving the boxes where they are then. Notes every move in
// the journal when there is one.
// Uses `stack` (its contents are dropped) when given, else a stack of its own.
// With `waves` (whose begin() was called for the index's size; the index
// must have no box 0 wide), settles the cascades of pushes to the right
// whole where it can (see wave.h); the boxes end where they would without.
Adjusted ajuste_coord(PlacedIndex& index, uint32_t a, int64_t move_limit,
                      MoveJournal* journal = nullptr, PushStack* stack = nullptr,
                      WaveScratch* waves = nullptr);

// Adjusts after the placement of box `a`, the last one added to the index,
// within `bound`; when the cascade is cut off, puts every box back where it
// was and moves a alone to first_apart_x. With waves, as ajuste_coord; when
// their bounds leave the cut-off open, the adjusting is made again without.
Adjusted adjust_placed(PlacedIndex& index, uint32_t a, MoveBound bound, MoveJournal& journal,
                       PushStack* stack = nullptr, WaveScratch* waves = nullptr);

// The placement state of one layout.
class Placement {
 public:
  // Precondition: creator.rectangles is empty; graph indexes
  // creator.fichiers. typical_width and band_height tune the index only.
  Placement(SVG_CREATOR& creator, const ParentGraph& graph, int64_t typical_width,
            int64_t band_height, LayoutMode mode, MoveBound bound);

  // Places the box of the prototype at `position` in fichiers (the box built
  // by cree_rectangle for it), links it to the boxes of its parents that are
  // placed already, in placement order, and adjusts (in the exact layout).
  // Returns its rank.
  uint32_t place_rectangle(uint32_t position, const FORME_RECTANGLE& box, bool cycle);

  // Links the box of rank r again to every placed parent box, in placement
  // order (the end-of-pass links of the cycle rule).
  void link_placed_parents(uint32_t rank);

  // Writes the final x of every placed box into the box: where the pushes
  // left it, or where the packing sweep puts it.
  void finish();

  // The pushes made so far by all the adjusting, at least (see Adjusted).
  int64_t moves() const { return moves_; }
  // The placements undone because their pushes reached the bound.
  int64_t undone() const { return undone_; }

 private:
  // Ranks of the placed boxes among the parents of `position`, each box
  // once, in placement order.
  const std::vector<uint32_t>& placed_parent_ranks(uint32_t position);

  // A placed box's geometry, where the layout mode keeps it.
  BoxGeometry geometry(uint32_t rank) const {
    return mode_ == LayoutMode::kPacked ? packed_[rank].geometry : index_.box(rank);
  }
  void add_packed(const BoxGeometry& placed, bool at_cursor, const std::vector<uint32_t>& parents,
                  int64_t parent_names);
  void pack();

  SVG_CREATOR& creator_;
  const ParentGraph& graph_;
  PlacedIndex index_;
  LayoutMode mode_;
  MoveBound bound_;
  MoveJournal journal_;
  PushStack stack_;
  // Waves settle cascades where no box is 0 wide (see wave.h).
  WaveScratch waves_;
  int64_t moves_ = 0;
  int64_t undone_ = 0;
  std::vector<uint32_t> rank_of_;      // by position in fichiers; kNoBox while waiting
  std::vector<uint32_t> position_of_;  // by rank
  // The packed layout's boxes, by rank, and their parents' ranks; the
  // index is not used there.
  std::vector<PackedBox> packed_;
  std::vector<uint32_t> packed_parents_;
  std::vector<uint32_t> scratch_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACEMENT_H_
