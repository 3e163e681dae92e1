#include "layout/dispose.h"

#include <algorithm>
#include <vector>

#include "layout/cree_rectangle.h"
#include "layout/layering.h"
#include "layout/placement.h"

namespace protodiag {
namespace {

// A box's size, all that the placement takes from the box built for a
// prototype besides its record: a small record, as it is read again in the
// order of the passes, which jumps about the prototypes.
struct BoxSize {
  int64_t largeur;
  int64_t hauteur;
};

// The typical box for the spatial index: the mean width with its clearance,
// and twice the mean height with the row gap, so that most boxes are in one
// band (a push then updates one entry) while a band holds few rows (the
// walks pass the boxes of the other rows, and on wide diagrams those are
// many). Only speed depends on them.
void typical_box(const std::vector<BoxSize>& boxes, int64_t* typical_width, int64_t* band_height) {
  int64_t width = 0;
  int64_t height = 0;
  for (const BoxSize& b : boxes) {
    width += kPixelsPerChar * b.largeur;
    height += kPixelsPerLine * b.hauteur;
  }
  const int64_t n = static_cast<int64_t>(boxes.size());
  *typical_width = width / n + 2 * kZoneMargin;
  *band_height = 2 * (height / n + kRowGap);
}

// The prototypes (positions in fichiers) of each pass, in fichiers order.
struct PassLists {
  std::vector<uint32_t> by_pass;   // pass 1's, then pass 2's, ...
  std::vector<uint32_t> pass_end;  // pass_end[k - 1]: end of pass k in by_pass
  std::vector<uint32_t> stuck;     // those the passes never place
};

PassLists group_by_pass(const PassPlan& plan) {
  PassLists lists;
  std::vector<uint32_t>& start = lists.pass_end;
  start.assign(plan.passes + 2, 0);
  for (uint32_t p : plan.pass) {
    if (p != kNeverPlaced) ++start[p];
  }
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  lists.by_pass.resize(start.back());
  for (uint32_t i = 0; i < plan.pass.size(); ++i) {
    if (plan.pass[i] == kNeverPlaced) {
      lists.stuck.push_back(i);
    } else {
      lists.by_pass[start[plan.pass[i] - 1]++] = i;
    }
  }
  // Each start of pass k + 1 has been moved up to the end of pass k.
  return lists;
}

// The boxes placed by the cycle rule in one pass are linked again, at the end
// of it, to every parent placed by then.
void end_pass(SVG_CREATOR& creator, Placement& placement, const std::vector<uint32_t>& cycle_list,
              int64_t pass_height) {
  for (uint32_t rank : cycle_list) placement.link_placed_parents(rank);
  creator.x_courant = 10;
  creator.y_courant += pass_height + kRowGap;
}

// The box that box_of_built_text (or cree_rectangle) built for the
// prototype at `position`, made again from its size.
FORME_RECTANGLE box_at(ENS_FICHIERS& fichiers, const std::vector<BoxSize>& sizes,
                       uint32_t position) {
  FORME_RECTANGLE box;
  box.fichier = &fichiers[position];
  box.largeur = sizes[position].largeur;
  box.hauteur = sizes[position].hauteur;
  return box;
}

}  // namespace

void dispose_rectangles(SVG_CREATOR& creator, const LayoutOptions& options, LayoutStats* stats,
                        Progress* progress) {
  ENS_FICHIERS& fichiers = creator.fichiers;
  if (fichiers.empty()) return;

  // Every box is built once; building it again in later passes would give
  // the same box and the same text. The pass height is the same in every pass.
  std::vector<BoxSize> boxes;
  boxes.reserve(fichiers.size());
  int64_t pass_height = 0;
  for (FICHIER& f : fichiers) {
    const FORME_RECTANGLE box = options.texts_built ? box_of_built_text(f) : cree_rectangle(f);
    boxes.push_back({box.largeur, box.hauteur});
    pass_height = std::max(pass_height, kPixelsPerLine * box.hauteur);
    if (options.release_slot_items) release_slot_items(f);
  }

  const ParentGraph graph = index_parents(fichiers);
  const PassPlan plan = plan_passes(graph);

  const PassLists lists = group_by_pass(plan);

  int64_t typical_width = 0;
  int64_t band_height = 0;
  typical_box(boxes, &typical_width, &band_height);
  Placement placement(creator, graph, typical_width, band_height, options.mode, options.bound);
  std::vector<uint32_t> cycle_list;
  uint32_t begin = 0;
  for (uint32_t k = 1; k <= plan.passes; ++k) {
    cycle_list.clear();
    const uint32_t end = lists.pass_end[k - 1];
    for (uint32_t j = begin; j < end; ++j) {
      const uint32_t i = lists.by_pass[j];
      const bool cycle = plan.by_cycle_rule[i];
      const uint32_t rank = placement.place_rectangle(i, box_at(fichiers, boxes, i), cycle);
      if (cycle) cycle_list.push_back(rank);
      advance(progress, ProgressStage::kPlacement, creator.rectangles.size(), fichiers.size());
    }
    begin = end;
    end_pass(creator, placement, cycle_list, pass_height);
  }
  if (!lists.stuck.empty()) {
    // The pass after the last one that placed a box places nothing and moves
    // neither cursor; the one after it places every waiting prototype.
    cycle_list.clear();
    for (uint32_t i : lists.stuck) {
      cycle_list.push_back(placement.place_rectangle(i, box_at(fichiers, boxes, i), true));
      advance(progress, ProgressStage::kPlacement, creator.rectangles.size(), fichiers.size());
    }
    end_pass(creator, placement, cycle_list, pass_height);
  }
  placement.finish();
  if (stats != nullptr) {
    stats->passes = plan.passes + (lists.stuck.empty() ? 0 : 1);
    stats->moves = placement.moves();
    stats->undone = placement.undone();
  }
}

}  // namespace protodiag
