#include "layout/sweep_line.h"

#include <algorithm>

#include "layout/apart.h"

namespace protodiag {
namespace {

constexpr int64_t kNoGap = INT64_MIN / 4;

// A fixed mix of the id: the tree's shape is the same on every run.
uint32_t priority_of(uint32_t id) {
  uint64_t z = id + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

}  // namespace

SweepLine::SweepLine(size_t capacity) : nodes_(capacity) {}

void SweepLine::pull(int32_t n) {
  Node& node = nodes_[n];
  node.max_gap = node.gap;
  node.max_gap_bonus = node.gap_bonus;
  for (int32_t child : {node.left, node.right}) {
    if (child < 0) continue;
    node.max_gap = std::max(node.max_gap, nodes_[child].max_gap);
    node.max_gap_bonus = std::max(node.max_gap_bonus, nodes_[child].max_gap_bonus);
  }
}

void SweepLine::pull_to_root(int32_t n) {
  for (; n >= 0; n = nodes_[n].parent) pull(n);
}

// Turns the edge between n and its parent p round, so that p becomes n's
// child; the order of the boxes stays.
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
  pull(p);
  pull(n);
}

void SweepLine::set_gap(int32_t n, int32_t left_neighbour) {
  Node& node = nodes_[n];
  if (left_neighbour < 0) {
    node.gap = node.gap_bonus = kNoGap;
    return;
  }
  node.gap = node.x - right_edge(left_neighbour);
  node.gap_bonus = node.gap + (nodes_[left_neighbour].width != 0) + (node.width != 0);
}

int32_t SweepLine::predecessor(int32_t n) const {
  if (nodes_[n].left >= 0) {
    n = nodes_[n].left;
    while (nodes_[n].right >= 0) n = nodes_[n].right;
    return n;
  }
  while (nodes_[n].parent >= 0 && nodes_[nodes_[n].parent].left == n) n = nodes_[n].parent;
  return nodes_[n].parent;
}

int32_t SweepLine::successor(int32_t n) const {
  if (nodes_[n].right >= 0) {
    n = nodes_[n].right;
    while (nodes_[n].left >= 0) n = nodes_[n].left;
    return n;
  }
  while (nodes_[n].parent >= 0 && nodes_[nodes_[n].parent].right == n) n = nodes_[n].parent;
  return nodes_[n].parent;
}

int32_t SweepLine::rightmost() const {
  int32_t n = root_;
  while (n >= 0 && nodes_[n].right >= 0) n = nodes_[n].right;
  return n;
}

void SweepLine::insert(uint32_t id, int64_t x, int64_t width) {
  const auto n = static_cast<int32_t>(id);
  nodes_[n] = Node{};
  nodes_[n].priority = priority_of(id);
  nodes_[n].x = x;
  nodes_[n].width = width;
  ++size_;
  if (root_ < 0) {
    root_ = n;
  } else {
    int32_t at = root_;
    while (true) {
      int32_t& next = x < nodes_[at].x ? nodes_[at].left : nodes_[at].right;
      if (next < 0) {
        next = n;
        nodes_[n].parent = at;
        break;
      }
      at = next;
    }
    while (nodes_[n].parent >= 0 && nodes_[nodes_[n].parent].priority < nodes_[n].priority) {
      rotate_up(n);
    }
  }
  set_gap(n, predecessor(n));
  pull_to_root(n);
  const int32_t right = successor(n);
  if (right >= 0) {
    set_gap(right, n);
    pull_to_root(right);
  }
}

void SweepLine::erase(uint32_t id) {
  const auto n = static_cast<int32_t>(id);
  const int32_t left = predecessor(n);
  const int32_t right = successor(n);
  // Down to a leaf, keeping the priorities in heap order, then off.
  while (nodes_[n].left >= 0 || nodes_[n].right >= 0) {
    const int32_t l = nodes_[n].left;
    const int32_t r = nodes_[n].right;
    rotate_up(r < 0 || (l >= 0 && nodes_[l].priority > nodes_[r].priority) ? l : r);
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
  pull_to_root(p);
  if (right >= 0) {
    set_gap(right, left);
    pull_to_root(right);
  }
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
    } else if (need.met_by(nodes_[n].gap, nodes_[n].gap_bonus)) {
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
    if (need.met_by(nodes_[p].gap, nodes_[p].gap_bonus)) return p;
    if (subtree_meets(nodes_[p].right, need)) return leftmost_in(nodes_[p].right, need);
  }
  return -1;
}

int64_t SweepLine::first_fit(int64_t from, int64_t width) const {
  int32_t b = first_reaching(from);
  if (b < 0) return from;
  auto span = [&](int32_t n) { return blocked_span({nodes_[n].x, nodes_[n].width, 0, 0}, width); };
  if (span(b).hi < from) {
    // from is just past b's span; the next box reaches further.
    b = successor(b);
    if (b < 0) return from;
  }
  if (span(b).lo > from) return from;
  // The spans from b on overlap or touch until a gap leaves a pixel free
  // after the span of its left box: the gap (x of the right box minus the
  // right edge of the left one) must hold the two zone margins, the box and
  // two pixels, less one for each box of the pair whose span ends one pixel
  // short (neither it nor the new box is 0 wide).
  const Need need =
      width == 0 ? Need{true, 2 * kZoneMargin + 2} : Need{false, width + 2 * kZoneMargin + 2};
  const int32_t gap = first_gap_after(b, need);
  const int32_t last = gap < 0 ? rightmost() : predecessor(gap);
  return span(last).hi + 1;
}

}  // namespace protodiag
