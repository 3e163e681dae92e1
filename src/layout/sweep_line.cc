#include "layout/sweep_line.h"

#include <algorithm>

#include "layout/apart.h"

namespace protodiag {
namespace {

constexpr int64_t kNoGap = INT64_MIN / 4;

// A fixed mix of the slot: the tree's shape is the same on every run. A
// slot taken again gets the priority its last box had, which tells nothing
// of where the new box lies.
uint32_t priority_of(int32_t slot) {
  uint64_t z = static_cast<uint64_t>(slot) + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

}  // namespace

// The slot freed last is taken first: its node is the likeliest to be in
// the cache, and the slots in use stay packed at the front of the pool.
// A new node's maxima start below any that a subtree can have, so that the
// first pull of it counts as a change.
int32_t SweepLine::new_slot() {
  int32_t n;
  if (free_.empty()) {
    nodes_.emplace_back();
    n = static_cast<int32_t>(nodes_.size() - 1);
  } else {
    n = free_.back();
    free_.pop_back();
    nodes_[n] = Node{};
  }
  nodes_[n].max_gap = nodes_[n].max_gap_bonus = INT64_MIN;
  return n;
}

bool SweepLine::pull(int32_t n) {
  Node& node = nodes_[n];
  int64_t max_gap = node.gap;
  int64_t max_gap_bonus = node.gap_bonus();
  for (int32_t child : {node.left, node.right}) {
    if (child < 0) continue;
    max_gap = std::max(max_gap, nodes_[child].max_gap);
    max_gap_bonus = std::max(max_gap_bonus, nodes_[child].max_gap_bonus);
  }
  const bool changed = max_gap != node.max_gap || max_gap_bonus != node.max_gap_bonus;
  node.max_gap = max_gap;
  node.max_gap_bonus = max_gap_bonus;
  return changed;
}

// Above the last node whose own gap or children changed, a node whose
// maxima come out as they were leaves every ancestor's as it was too: the
// walk stops there, which after most changes is a few steps up, not at the
// root.
void SweepLine::pull_up(int32_t n, int32_t last_changed) {
  bool passed = false;
  for (; n >= 0; n = nodes_[n].parent) {
    const bool changed = pull(n);
    passed = passed || n == last_changed;
    if (passed && !changed) return;
  }
}

// Turns the edge between n and its parent p round, so that p becomes n's
// child; the order of the boxes stays. The maxima are left to the caller.
void SweepLine::rotate_up(int32_t n) {
  const int32_t p = nodes_[n].parent;
  const int32_t g = nodes_[p].parent;
  if (nodes_[p].left == n) {
    const int32_t moved = nodes_[n].right;
    nodes_[p].left = moved;
    if (moved >= 0) nodes_[moved].parent = p;
    nodes_[n].right = p;
  } else {
    const int32_t moved = nodes_[n].left;
    nodes_[p].right = moved;
    if (moved >= 0) nodes_[moved].parent = p;
    nodes_[n].left = p;
  }
  nodes_[p].parent = n;
  nodes_[n].parent = g;
  if (g < 0) {
    root_ = n;
  } else if (nodes_[g].left == p) {
    nodes_[g].left = n;
  } else {
    nodes_[g].right = n;
  }
}

// From the left neighbour in the list; the subtree maxima are left to the
// caller's pull.
void SweepLine::set_gap(int32_t n) {
  Node& node = nodes_[n];
  if (node.prev < 0) {
    node.gap = kNoGap;
    node.bonus = 0;
    return;
  }
  node.gap = node.x - right_edge(node.prev);
  node.bonus = (nodes_[node.prev].width != 0) + (node.width != 0);
}

// The new box's place in x order is known, so it goes in as a leaf there
// without a search: right after its left neighbour, or at the far left.
void SweepLine::link(int32_t left, int32_t right) {
  if (left >= 0) {
    nodes_[left].next = right;
  } else {
    leftmost_ = right;
  }
  if (right >= 0) {
    nodes_[right].prev = left;
  } else {
    rightmost_ = left;
  }
}

void SweepLine::attach(int32_t n, int32_t left, int32_t right) {
  link(left, n);
  link(n, right);
  Node& node = nodes_[n];
  if (root_ < 0) {
    root_ = n;
  } else if (left >= 0 && nodes_[left].right < 0) {
    nodes_[left].right = n;
    node.parent = left;
  } else {
    // The right neighbour is the leftmost box of left's right subtree (or
    // of the whole tree): it has no left child.
    nodes_[right].left = n;
    node.parent = right;
  }
}

SweepLine::Handle SweepLine::insert(const Fit& fit, int64_t width) {
  const int32_t n = new_slot();
  nodes_[n].x = fit.x;
  nodes_[n].width = width;
  ++size_;
  const int32_t left = fit.after;
  const int32_t right = left >= 0 ? nodes_[left].next : leftmost_;
  attach(n, left, right);
  // Up into heap order. The box that goes below n now holds a new subtree;
  // n itself is pulled by the walk below, once it has stopped.
  const uint32_t priority = priority_of(n);
  while (nodes_[n].parent >= 0 && priority_of(nodes_[n].parent) < priority) {
    const int32_t p = nodes_[n].parent;
    rotate_up(n);
    pull(p);
  }
  set_gap(n);
  if (right < 0) {
    pull_up(n, n);
    return static_cast<Handle>(n);
  }
  set_gap(right);
  // The right neighbour is the leftmost box of n's right subtree, or else
  // the nearest ancestor that has n on its left: one walk up from the lower
  // of the two passes both.
  if (nodes_[n].right >= 0) {
    pull_up(right, n);
  } else {
    pull_up(n, right);
  }
  return static_cast<Handle>(n);
}

void SweepLine::erase(Handle h) {
  const auto n = static_cast<int32_t>(h);
  const int32_t right = nodes_[n].next;
  link(nodes_[n].prev, right);
  // Down to a leaf, keeping the priorities in heap order, then off. A child
  // that comes up in n's place takes n's maxima: the values its new parent
  // was pulled with. The boxes below it were all below n, so the walk up
  // once n is gone corrects them as far as they change, and may stop where
  // they come out as they were.
  while (nodes_[n].left >= 0 || nodes_[n].right >= 0) {
    const int32_t l = nodes_[n].left;
    const int32_t r = nodes_[n].right;
    const int32_t up = r < 0 || (l >= 0 && priority_of(l) > priority_of(r)) ? l : r;
    nodes_[up].max_gap = nodes_[n].max_gap;
    nodes_[up].max_gap_bonus = nodes_[n].max_gap_bonus;
    rotate_up(up);
  }
  const int32_t p = nodes_[n].parent;
  if (p < 0) {
    root_ = -1;
  } else if (nodes_[p].left == n) {
    nodes_[p].left = -1;
  } else {
    nodes_[p].right = -1;
  }
  --size_;
  free_.push_back(n);
  if (right < 0) {
    pull_up(p, p);
    return;
  }
  set_gap(right);
  // n left as a leaf, so its right neighbour is p or an ancestor of p.
  pull_up(p, right);
}

int32_t SweepLine::first_reaching(int64_t x) const {
  int32_t found = -1;
  for (int32_t n = root_; n >= 0;) {
    if (right_edge(n) + kZoneMargin >= x) {
      found = n;
      n = nodes_[n].left;
    } else {
      n = nodes_[n].right;
    }
  }
  return found;
}

int32_t SweepLine::leftmost_in(int32_t n, Need need) const {
  while (true) {
    if (subtree_meets(nodes_[n].left, need)) {
      n = nodes_[n].left;
    } else if (need.met_by(nodes_[n].gap, nodes_[n].gap_bonus())) {
      return n;
    } else {
      n = nodes_[n].right;
    }
  }
}

int32_t SweepLine::first_gap_after(int32_t n, Need need) const {
  if (subtree_meets(nodes_[n].right, need)) return leftmost_in(nodes_[n].right, need);
  for (int32_t p = nodes_[n].parent; p >= 0; n = p, p = nodes_[p].parent) {
    if (nodes_[p].left != n) continue;
    if (need.met_by(nodes_[p].gap, nodes_[p].gap_bonus())) return p;
    if (subtree_meets(nodes_[p].right, need)) return leftmost_in(nodes_[p].right, need);
  }
  return -1;
}

SweepLine::Fit SweepLine::first_fit(int64_t from, int64_t width) const {
  int32_t b = first_reaching(from);
  // Every box ends more than a zone margin left of from.
  if (b < 0) return {from, rightmost_};
  auto span = [&](int32_t n) { return blocked_span({nodes_[n].x, nodes_[n].width, 0, 0}, width); };
  if (span(b).hi < from) {
    // from is just past b's span; the next box reaches further.
    if (nodes_[b].next < 0) return {from, b};
    b = nodes_[b].next;
  }
  if (span(b).lo > from) return {from, nodes_[b].prev};
  // The spans from b on overlap or touch until a gap leaves a pixel free
  // after the span of its left box: the gap (x of the right box minus the
  // right edge of the left one) must hold the two zone margins, the box and
  // two pixels, less one for each box of the pair whose span ends one pixel
  // short (neither it nor the new box is 0 wide).
  const Need need =
      width == 0 ? Need{true, 2 * kZoneMargin + 2} : Need{false, width + 2 * kZoneMargin + 2};
  const int32_t gap = first_gap_after(b, need);
  const int32_t last = gap < 0 ? rightmost_ : nodes_[gap].prev;
  return {span(last).hi + 1, last};
}

}  // namespace protodiag
