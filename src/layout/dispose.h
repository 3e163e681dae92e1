// The layout: one placed box per prototype, parents before children, in
// placement passes; inheritance cycles broken by the cycle rule.
//
// Every pass considers the waiting prototypes in fichiers order and places
// those whose parents all have a box (a prototype that is its own ancestor
// stops waiting for its first parent and goes to the cursor row of the pass).
// Prototypes that could never be placed that way (a cycle that the rule
// cannot break) are placed, after the first pass that places nothing, in one
// last pass of their own by the cycle rule; so every prototype gets a box.
#ifndef PROTODIAG_LAYOUT_DISPOSE_H_
#define PROTODIAG_LAYOUT_DISPOSE_H_

#include <cstdint>

#include "layout/box.h"
#include "layout/placement.h"
#include "support/progress.h"

namespace protodiag {

// Which layout to run, and the bound on the exact one's pushes.
struct LayoutOptions {
  LayoutMode mode = LayoutMode::kExact;
  MoveBound bound = kMoveBound;  // the exact layout's pushes after one placement
  // Frees each prototype's slot records (the items of its methodes and
  // attributs) once its box text is built: only the text is drawn, and the
  // records of a large tree are most of its memory. Off, the records stay for
  // whoever reads them after the layout.
  bool release_slot_items = false;
  // The box texts are built already (the walk built them, see WalkContext)
  // and the slot records may be gone: the boxes are only sized.
  bool texts_built = false;
};

// What a layout cost, for measurements.
struct LayoutStats {
  uint32_t passes = 0;  // passes that placed a box
  int64_t moves = 0;    // pushes made by all the adjusting (a wave's boxes counted once)
  int64_t undone = 0;   // placements undone because their pushes reached the bound
};

// Precondition: creator.fichiers is consolidated, rectangles is empty and
// both cursors are 10. Afterwards rectangles holds one box per prototype in
// placement order, each with its x, y and voisins, x_courant is 10, and the
// box-text fields of every prototype are filled. fichiers must not be resized
// afterwards: the boxes point into it.
//
// The passes are worked out once rather than run one by one, and the pushes
// use a spatial index; the result is the pass-by-pass one. Every placed box
// is reported to progress (when given) as kPlacement, of fichiers.size().
void dispose_rectangles(SVG_CREATOR& creator, const LayoutOptions& options = {},
                        LayoutStats* stats = nullptr, Progress* progress = nullptr);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_DISPOSE_H_
