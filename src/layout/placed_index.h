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
#include <functional>
#include <unordered_map>
#include <vector>

#include "layout/cell_pool.h"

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
//
// Two boxes that meet share the bands from the lower of their tops down, and
// a box in conflict with a zone shares the cells from the later of their
// starts on. Each pair is counted in the first band and the first cell it
// shares only, so the answers need no deduplication; and a cell keeps its
// entries grouped by whether the box starts in the band and in the cell, so
// a query reads only those it may count: in most cells, the boxes that start
// in both.
class PlacedIndex {
 public:
  // cell_width and band_height (pixels, rounded up to powers of two, the
  // bands to at most kMaxBandHeight) set the grid; any values give the same
  // answers, sizes near the typical box make them fast.
  // expected_boxes sizes the memory allowed for cells (see Band).
  PlacedIndex(int64_t cell_width, int64_t band_height, size_t expected_boxes);

  static constexpr int64_t kMaxBandHeight = int64_t{1} << 15;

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
  // The groups of a cell's entries, so that each query's share is one run:
  // the boxes that start in the band come first, those that start in the
  // cell in the middle.
  enum Group { kBandOnly, kBandAndCell, kCellOnly, kNeither };
  static int group_of(bool starts_in_band, bool starts_in_cell) {
    if (starts_in_band) return starts_in_cell ? kBandAndCell : kBandOnly;
    return starts_in_cell ? kCellOnly : kNeither;
  }

  // An entry's extent: the box's vertical extent cut to the band, from the
  // band's top, top | bottom << 16 (the band is at most 2^15 pixels high).
  static constexpr uint32_t kExtentBits = 0xffff;

  // What a query tests of a box's x interval: a box b is in conflict with a
  // zone [l, r] exactly when low <= r and high >= l, where low is b's x and
  // high its right edge, each moved one pixel inwards unless b is 0 wide.
  // Kept by rank rather than in the cells, so that a push that keeps a box
  // in its cells changes one record.
  struct Span {
    int64_t low;
    int64_t high;
  };
  static Span span_of(const BoxGeometry& box) {
    const int64_t inward = box.width > 0 ? 1 : 0;
    return {box.x + inward, box.right() - inward};
  }

  // The cells of one band: a dense array from x = 0, and the shared map
  // far_ for cells far to the right once the dense arrays have used their
  // allowance (so that a box pushed very far away costs no memory in
  // between). A band that has used the map never grows its array again, so
  // each cell has one home.
  struct Band {
    int64_t number = 0;  // y >> band_shift_ for the band's pixels
    std::vector<GroupedCell> cells;
    bool has_far = false;
  };

  struct FarKey {
    uint32_t band;
    int64_t cell;
    bool operator==(const FarKey& other) const = default;
  };
  struct FarKeyHash {
    size_t operator()(const FarKey& key) const {
      return std::hash<uint64_t>()(static_cast<uint64_t>(key.cell) * 0x9E3779B97F4A7C15ULL ^
                                   key.band);
    }
  };

  const GroupedCell* find(uint32_t band, int64_t cell) const {
    const Band& b = bands_[band];
    if (cell >= 0 && static_cast<uint64_t>(cell) < b.cells.size()) return &b.cells[cell];
    return b.has_far && cell >= 0 ? find_far(band, cell) : nullptr;
  }
  GroupedCell& find(uint32_t band, int64_t cell) {
    return const_cast<GroupedCell&>(*static_cast<const PlacedIndex*>(this)->find(band, cell));
  }
  const GroupedCell* find_far(uint32_t band, int64_t cell) const;
  GroupedCell& cell_for_insert(uint32_t band, int64_t cell);
  bool starts_in(const BoxGeometry& box, uint32_t band) const {
    return (box.y >> band_shift_) == bands_[band].number;
  }
  uint32_t extent_in(const BoxGeometry& box, uint32_t band) const;
  void file(uint32_t rank, int64_t first_cell, int64_t last_cell);
  void unfile(uint32_t rank, int64_t first_cell, int64_t last_cell);
  void set_first_cell(uint32_t rank, int64_t cell, bool first);

  int cell_shift_;          // cells are 2^cell_shift_ pixels wide
  int band_shift_;          // bands are 2^band_shift_ pixels high
  size_t dense_allowance_;  // cells all dense arrays may hold together
  size_t dense_cells_ = 0;
  std::vector<BoxGeometry> boxes_;
  std::vector<Span> spans_;          // per rank
  std::vector<int64_t> first_cell_;  // per rank, the cells it is filed in
  std::vector<int64_t> last_cell_;
  std::vector<uint32_t> band_offsets_{0};            // per rank, into band_list_
  std::vector<uint32_t> band_list_;                  // band slots, per rank in y order
  std::unordered_map<int64_t, uint32_t> band_slot_;  // band number -> slot
  std::vector<Band> bands_;
  std::unordered_map<FarKey, GroupedCell, FarKeyHash> far_;
  CellPool pool_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACED_INDEX_H_
