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
// found in time logarithmic in the number of boxes held. The boxes are also
// linked in x order, so that a box's neighbours cost no walk. No operation
// recurses.
//
// The nodes live in a pool whose slots are reused as boxes leave, so that
// the memory the tree walks is sized by the boxes held at once, not by all
// the boxes that ever crossed the line: a sweep down a tall diagram keeps it
// in the cache.
#ifndef PROTODIAG_LAYOUT_SWEEP_LINE_H_
#define PROTODIAG_LAYOUT_SWEEP_LINE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace protodiag {

class SweepLine {
 public:
  // A box held, as insert hands it out; valid until the box is erased, and
  // may then be handed out again for another box.
  using Handle = uint32_t;

  // Where a new box fits: its x, and the held box it would come right
  // after in x order (-1: none), so that inserting it needs no search.
  struct Fit {
    int64_t x;
    int32_t after;
  };

  // The smallest x >= from at which a box `width` pixels wide is apart from
  // every box held.
  Fit first_fit(int64_t from, int64_t width) const;

  // Adds a box `width` pixels wide where fit says. Precondition: fit came
  // from first_fit for that width, and nothing was added or erased since.
  Handle insert(const Fit& fit, int64_t width);
  // Precondition: h is held.
  void erase(Handle h);

  size_t size() const { return size_; }
  // The slots the pool has made: the most boxes held at once.
  size_t slots() const { return nodes_.size(); }

 private:
  // One cache line a node, aligned to start one: a node read is one line
  // fetched.
  struct alignas(64) Node {
    int32_t left = -1;  // tree links
    int32_t right = -1;
    int32_t parent = -1;
    int32_t prev = -1;  // neighbours in x order
    int32_t next = -1;
    // How many of this box and its left neighbour are not 0 wide: what a
    // box of width > 0 needs less of the gap (see first_fit).
    int32_t bonus = 0;
    int64_t x = 0;
    int64_t width = 0;
    // The gap to the left neighbour's right edge; kNoGap for the leftmost
    // box.
    int64_t gap = 0;
    int64_t max_gap = 0;  // over the subtree, of gap and of gap + bonus
    int64_t max_gap_bonus = 0;
    int64_t gap_bonus() const { return gap + bonus; }
  };

  // What a gap must hold for a box of a given width to fit in it.
  struct Need {
    bool zero_width;
    int64_t at_least;
    bool met_by(int64_t gap, int64_t gap_bonus) const {
      return (zero_width ? gap : gap_bonus) >= at_least;
    }
  };

  int32_t new_slot();
  // Links the new leaf n in between its neighbours (-1: none).
  // Makes left and right neighbours in x order (-1: the line's end).
  void link(int32_t left, int32_t right);
  void attach(int32_t n, int32_t left, int32_t right);
  int64_t right_edge(int32_t n) const { return nodes_[n].x + nodes_[n].width; }
  // Sets n's subtree maxima from its gap and its children's; whether they
  // changed.
  bool pull(int32_t n);
  // Pulls n and its ancestors, at least up to last_changed (n or an
  // ancestor of it), and on while the maxima change.
  void pull_up(int32_t n, int32_t last_changed);
  void rotate_up(int32_t n);
  void set_gap(int32_t n);
  // The first box in x order whose right edge + 20 is >= x.
  int32_t first_reaching(int64_t x) const;
  // The first box after n in x order whose gap meets the need; -1 if none.
  int32_t first_gap_after(int32_t n, Need need) const;
  int32_t leftmost_in(int32_t subtree, Need need) const;
  bool subtree_meets(int32_t n, Need need) const {
    return n >= 0 && need.met_by(nodes_[n].max_gap, nodes_[n].max_gap_bonus);
  }

  std::vector<Node> nodes_;
  std::vector<int32_t> free_;  // slots of erased boxes, the last freed on top
  int32_t root_ = -1;
  int32_t leftmost_ = -1;
  int32_t rightmost_ = -1;
  size_t size_ = 0;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_SWEEP_LINE_H_
