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

class PlacedIndex {
 public:
  // cell_width and band_height (pixels, at least 1) set the grid; any values
  // give the same answers, sizes near the typical box make them fast.
  PlacedIndex(int64_t cell_width, int64_t band_height);

  // Adds a box at the end of the placement order and returns its rank.
  uint32_t add(const BoxGeometry& box);
  void move(uint32_t rank, int64_t x);

  const BoxGeometry& box(uint32_t rank) const { return boxes_[rank]; }
  size_t size() const { return boxes_.size(); }

  // The lowest rank above `after` (kNoBox for "from the start") of a box
  // other than `a` whose vertical extent meets a's and which is in conflict
  // with a's zone; kNoBox when there is none.
  uint32_t next_conflict(uint32_t a, uint32_t after) const;

 private:
  struct Span {
    int64_t first_cell, last_cell, first_band, last_band;
    bool operator==(const Span&) const = default;
  };
  struct CellKey {
    int64_t band, cell;
    bool operator==(const CellKey&) const = default;
  };
  struct CellKeyHash {
    size_t operator()(const CellKey& k) const;
  };

  Span span_of(const BoxGeometry& box) const;
  void insert_cells(uint32_t rank, const Span& span);
  void erase_cells(uint32_t rank, const Span& span);

  int64_t cell_width_;
  int64_t band_height_;
  std::vector<BoxGeometry> boxes_;
  std::vector<Span> spans_;
  std::unordered_map<CellKey, std::vector<uint32_t>, CellKeyHash> cells_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACED_INDEX_H_
