// The boxes that cross one horizontal line of the diagram, in x order, and
// the first x at which a new box fits among them.
//
// The boxes held stand pairwise apart, so they are ordered alike by x and by
// right edge, and the x values at which a new box would not be apart from
// them (their blocked spans) are ordered too. A new box fits in the gap
// between two neighbours when the gap leaves a pixel outside both spans;
// each box keeps the gap to its left neighbour, and a balanced tree (a treap
// with fixed pseudo-random priorities) keeps the largest gap of every
// subtree, so that the first gap wide enough to the right of a position is
// found in time logarithmic in the number of boxes held. No operation
// recurses.
#ifndef PROTODIAG_LAYOUT_SWEEP_LINE_H_
#define PROTODIAG_LAYOUT_SWEEP_LINE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/placed_index.h"

namespace protodiag {

class SweepLine {
 public:
  // Boxes are known by ids below `capacity`.
  explicit SweepLine(size_t capacity);

  // Precondition: id is not held, and the box is apart from every box held.
  void insert(uint32_t id, int64_t x, int64_t width);
  // Precondition: id is held.
  void erase(uint32_t id);

  // The smallest x >= from at which a box `width` pixels wide is apart from
  // every box held.
  int64_t first_fit(int64_t from, int64_t width) const;

  size_t size() const { return size_; }

 private:
  struct Node {
    int32_t left = -1;
    int32_t right = -1;
    int32_t parent = -1;
    uint32_t priority = 0;
    int64_t x = 0;
    int64_t width = 0;
    // The gap to the left neighbour's right edge; the same plus one for each
    // of the two boxes that is not 0 wide (what a box of width > 0 needs
    // more of, see first_fit); kNoGap for the leftmost box.
    int64_t gap = 0;
    int64_t gap_bonus = 0;
    int64_t max_gap = 0;  // over the subtree
    int64_t max_gap_bonus = 0;
  };

  // What a gap must hold for a box of a given width to fit in it.
  struct Need {
    bool zero_width;
    int64_t at_least;
    bool met_by(int64_t gap, int64_t gap_bonus) const {
      return (zero_width ? gap : gap_bonus) >= at_least;
    }
  };

  int64_t right_edge(int32_t n) const { return nodes_[n].x + nodes_[n].width; }
  void pull(int32_t n);
  void pull_to_root(int32_t n);
  void rotate_up(int32_t n);
  void set_gap(int32_t n, int32_t left_neighbour);
  int32_t predecessor(int32_t n) const;
  int32_t successor(int32_t n) const;
  int32_t rightmost() const;
  // The first box in x order whose right edge + 20 is >= x.
  int32_t first_reaching(int64_t x) const;
  // The first box after n in x order whose gap meets the need; -1 if none.
  int32_t first_gap_after(int32_t n, Need need) const;
  int32_t leftmost_in(int32_t subtree, Need need) const;
  bool subtree_meets(int32_t n, Need need) const {
    return n >= 0 && need.met_by(nodes_[n].max_gap, nodes_[n].max_gap_bonus);
  }

  std::vector<Node> nodes_;
  int32_t root_ = -1;
  size_t size_ = 0;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_SWEEP_LINE_H_
