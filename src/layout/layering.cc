#include "layout/layering.h"

#include <algorithm>
#include <span>

#include "model/name_index.h"

namespace protodiag {

ParentGraph index_parents(const ENS_FICHIERS& fichiers) {
  // Consolidated: every name once, so the index's position is the only one.
  const NameIndex position_of(fichiers);
  ParentGraph graph;
  graph.offsets.reserve(fichiers.size() + 1);
  graph.offsets.push_back(0);
  find_parents_by_run(
      position_of, fichiers, nullptr,
      [&](size_t first, size_t end, std::span<const uint32_t> found) {
        for (size_t i = first; i < end; ++i) {
          graph.offsets.push_back(graph.offsets.back() +
                                  static_cast<uint32_t>(fichiers[i].parents.size()));
        }
        graph.positions.insert(graph.positions.end(), found.begin(), found.end());
      });
  return graph;
}

// Tarjan's strongly connected components with an explicit stack. A prototype
// is its own ancestor when its component has more than one member, or when
// it lists itself as a parent.
std::vector<bool> own_ancestors(const ParentGraph& graph) {
  const size_t n = graph.size();
  constexpr uint32_t kUnseen = UINT32_MAX;
  std::vector<uint32_t> order(n, kUnseen);  // discovery number
  std::vector<uint32_t> low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<uint32_t> component_stack;
  struct Frame {
    uint32_t node;
    uint32_t next_edge;  // index into graph.positions
  };
  std::vector<Frame> frames;
  std::vector<bool> result(n, false);
  uint32_t counter = 0;

  for (uint32_t root = 0; root < n; ++root) {
    if (order[root] != kUnseen) continue;
    frames.push_back({root, graph.offsets[root]});
    order[root] = low[root] = counter++;
    component_stack.push_back(root);
    on_stack[root] = true;
    while (!frames.empty()) {
      Frame& frame = frames.back();
      const uint32_t v = frame.node;
      if (frame.next_edge < graph.offsets[v + 1]) {
        const uint32_t w = graph.positions[frame.next_edge++];
        if (w == v) result[v] = true;
        if (order[w] == kUnseen) {
          order[w] = low[w] = counter++;
          component_stack.push_back(w);
          on_stack[w] = true;
          frames.push_back({w, graph.offsets[w]});
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      frames.pop_back();
      if (!frames.empty()) {
        const uint32_t parent = frames.back().node;
        low[parent] = std::min(low[parent], low[v]);
      }
      if (low[v] != order[v]) continue;
      // v roots a component: pop it.
      const size_t first = std::find(component_stack.rbegin(), component_stack.rend(), v).base() -
                           component_stack.begin() - 1;
      const bool cyclic = component_stack.size() - first > 1;
      for (size_t k = first; k < component_stack.size(); ++k) {
        on_stack[component_stack[k]] = false;
        if (cyclic) result[component_stack[k]] = true;
      }
      component_stack.resize(first);
    }
  }
  return result;
}

PassPlan plan_passes(const ParentGraph& graph) {
  const size_t n = graph.size();
  PassPlan plan;
  plan.by_cycle_rule = own_ancestors(graph);
  plan.pass.assign(n, kNeverPlaced);

  // The entries each prototype waits for: all its parents, less the first
  // entry under the cycle rule. Children are listed per parent for the sweep.
  auto first_awaited = [&](size_t i) {
    return graph.offsets[i] + (plan.by_cycle_rule[i] ? 1u : 0u);
  };
  std::vector<uint32_t> waiting_on(n, 0);
  std::vector<uint32_t> child_offsets(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    for (uint32_t e = first_awaited(i); e < graph.offsets[i + 1]; ++e) {
      ++child_offsets[graph.positions[e] + 1];
      ++waiting_on[i];
    }
  }
  for (size_t i = 0; i < n; ++i) child_offsets[i + 1] += child_offsets[i];
  std::vector<uint32_t> children(child_offsets[n]);
  {
    std::vector<uint32_t> fill(child_offsets.begin(), child_offsets.end() - 1);
    for (size_t i = 0; i < n; ++i) {
      for (uint32_t e = first_awaited(i); e < graph.offsets[i + 1]; ++e) {
        children[fill[graph.positions[e]]++] = static_cast<uint32_t>(i);
      }
    }
  }

  // Topological sweep; best[i] is the pass i needs so far.
  std::vector<uint32_t> best(n, 1);
  std::vector<uint32_t> ready;
  for (uint32_t i = 0; i < n; ++i) {
    if (waiting_on[i] == 0) ready.push_back(i);
  }
  while (!ready.empty()) {
    const uint32_t p = ready.back();
    ready.pop_back();
    plan.pass[p] = best[p];
    plan.passes = std::max(plan.passes, best[p]);
    for (uint32_t k = child_offsets[p]; k < child_offsets[p + 1]; ++k) {
      const uint32_t c = children[k];
      // A parent listed after the child is placed too late for the child in
      // the same pass.
      best[c] = std::max(best[c], best[p] + (p > c ? 1u : 0u));
      if (--waiting_on[c] == 0) ready.push_back(c);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    if (plan.pass[i] == kNeverPlaced) plan.stuck = true;
  }
  return plan;
}

}  // namespace protodiag
