// The geometry of the placed boxes, in placement order, with a spatial index
// that finds the boxes a box is in side-by-side conflict with.
//
// Boxes are known by their rank: their position in the placement order, which
// is their position in SVG_CREATOR::rectangles. Only x changes after a box is
// added.
#ifndef PROTODIAG_LAYOUT_PLACED_INDEX_H_
#define PROTODIAG_LAYOUT_PLACED_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace protodiag {

inline constexpr int64_t kZoneMargin = 20;  // side-by-side clearance, pixels
inline constexpr uint32_t kNoBox = UINT32_MAX;

// A placed box in pixels; the vertical extent runs from y to bottom, both
// included.
struct BoxGeometry {
  int64_t x = 0;
  int64_t width = 0;
  int64_t y = 0;
  int64_t bottom = 0;

  int64_t right() const { return x + width; }
};

// How box b stands against the zone of box a (a widened by kZoneMargin on
// each side), in the order the cases are tried.
enum class Conflict {
  kNone,
  kStartsInside,  // b's x lies in the zone
  kEndsInside,    // b's right edge lies in the zone
  kSpans,         // b covers the whole zone
};

inline bool extents_meet(const BoxGeometry& a, const BoxGeometry& b) {
  return b.y <= a.bottom && a.y <= b.bottom;
}

// Side by side only; the caller checks the vertical extents.
inline Conflict conflict_between(const BoxGeometry& a, const BoxGeometry& b) {
  const int64_t la = a.x - kZoneMargin;
  const int64_t ra = a.right() + kZoneMargin;
  const int64_t rb = b.right();
  if (la <= b.x && b.x < ra) return Conflict::kStartsInside;
  if (la < rb && rb <= ra) return Conflict::kEndsInside;
  if (b.x <= la && rb >= ra) return Conflict::kSpans;
  return Conflict::kNone;
}

// Boxes are filed in a grid: horizontal bands of a fixed height (a box is in
// every band its vertical extent touches) cut into cells of a fixed width (a
// box is in every cell its x interval touches, borders included). A query
// looks only at the cells that a box's zone touches, in the box's own bands.
class PlacedIndex {
 public:
  // cell_width and band_height (pixels, rounded up to powers of two) set the
  // grid; any values give the same answers, sizes near the typical box make
  // them fast.
  // expected_boxes sizes the memory allowed for cells (see Band).
  PlacedIndex(int64_t cell_width, int64_t band_height, size_t expected_boxes);

  // Adds a box at the end of the placement order and returns its rank.
  // Precondition: x >= 0 and y >= 0.
  uint32_t add(const BoxGeometry& box);
  // Precondition: x >= 0.
  void move(uint32_t rank, int64_t x);

  const BoxGeometry& box(uint32_t rank) const { return boxes_[rank]; }
  size_t size() const { return boxes_.size(); }

  // Appends to out, in increasing order, the rank above `after` (kNoBox for
  // "from the start") of every box other than `a` whose vertical extent
  // meets a's and which is in conflict with a's zone.
  void conflicts_after(uint32_t a, uint32_t after, std::vector<uint32_t>* out) const;

  // Whether box b meets box a's extent and is in conflict with a's zone.
  bool in_conflict(uint32_t a, uint32_t b) const {
    return extents_meet(boxes_[a], boxes_[b]) &&
           conflict_between(boxes_[a], boxes_[b]) != Conflict::kNone;
  }

 private:
  using Cell = std::vector<uint32_t>;  // ranks, in no order

  // The cells of one band: a dense array from x = 0, and a map for cells
  // far to the right once the dense arrays have used their allowance (so
  // that a box pushed very far away costs no memory in between). A band
  // that has used the map never grows its array again, so each cell has one
  // home.
  struct Band {
    std::vector<Cell> cells;
    std::unordered_map<int64_t, Cell> far;
    const Cell* find(int64_t cell) const {
      if (cell < 0) return nullptr;
      if (static_cast<uint64_t>(cell) < cells.size()) return &cells[cell];
      return far.empty() ? nullptr : find_far(cell);
    }
    Cell* find(int64_t cell) {
      return const_cast<Cell*>(static_cast<const Band*>(this)->find(cell));
    }
    const Cell* find_far(int64_t cell) const;
  };

  Cell& cell_for_insert(Band& band, int64_t cell);
  void file(uint32_t rank, int64_t first_cell, int64_t last_cell);
  void unfile(uint32_t rank, int64_t first_cell, int64_t last_cell);

  int cell_shift_;          // cells are 2^cell_shift_ pixels wide
  int band_shift_;          // bands are 2^band_shift_ pixels high
  size_t dense_allowance_;  // cells all dense arrays may hold together
  size_t dense_cells_ = 0;
  std::vector<BoxGeometry> boxes_;
  std::vector<int64_t> first_cell_;  // per rank, the cells it is filed in
  std::vector<int64_t> last_cell_;
  std::vector<uint32_t> band_offsets_{0};            // per rank, into band_list_
  std::vector<uint32_t> band_list_;                  // band slots, per rank in y order
  std::unordered_map<int64_t, uint32_t> band_slot_;  // band number -> slot
  std::vector<Band> bands_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACED_INDEX_H_
