// Generation layering, computed once instead of pass by pass: which
// prototypes are their own ancestors (the cycle rule), and in which placement
// pass each prototype gets its box.
//
// A pass considers the waiting prototypes in fichiers order and places each
// one whose parents (all of them, or all but the first under the cycle rule)
// are placed at that moment. So a prototype is placed in the first pass k
// such that every parent P it waits for was placed in a pass before k, or in
// pass k itself when P comes earlier in fichiers. That makes the pass a
// longest-path value over the parent graph, found in one topological sweep;
// prototypes on a cycle of the "waits for" graph never get one.
#ifndef PROTODIAG_LAYOUT_LAYERING_H_
#define PROTODIAG_LAYOUT_LAYERING_H_

#include <cstdint>
#include <vector>

#include "model/model.h"

namespace protodiag {

// The parent lists as positions in fichiers: the parents of prototype i are
// positions[offsets[i]] .. positions[offsets[i + 1] - 1], in list order, one
// per entry (equal entries stay equal).
struct ParentGraph {
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> positions;

  size_t size() const { return offsets.empty() ? 0 : offsets.size() - 1; }
  const uint32_t* begin(size_t i) const { return positions.data() + offsets[i]; }
  const uint32_t* end(size_t i) const { return positions.data() + offsets[i + 1]; }
};

// Precondition: fichiers is consolidated (unique names, every parent name
// names a record). Fewer than 2^32 - 1 records.
ParentGraph index_parents(const ENS_FICHIERS& fichiers);

// For each prototype, whether it is its own ancestor through one or more
// parent links: exactly the prototypes whose ancestor walk (from their
// parents, depth first, each name once, stopping when it comes back to the
// start) ends on their own name. Iterative; any depth.
std::vector<bool> own_ancestors(const ParentGraph& graph);

inline constexpr uint32_t kNeverPlaced = UINT32_MAX;

struct PassPlan {
  std::vector<bool> by_cycle_rule;  // own ancestor: stops waiting for its first parent
  std::vector<uint32_t> pass;       // 1-based placement pass, or kNeverPlaced
  uint32_t passes = 0;              // the last pass that places a box by the rules
  bool stuck = false;               // some prototype has kNeverPlaced
};

// The placement pass of every prototype under the passes' rules. Prototypes
// left kNeverPlaced wait for ever; the layout then places them in one last
// pass of its own.
PassPlan plan_passes(const ParentGraph& graph);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_LAYERING_H_
