// A spatial index over the boxes of a diagram, for the arrow routing. The
// routing asks, for every segment it tries, which boxes overlap the segment's
// bounding box, and needs the nearest of them first; a scan of every box per
// question is too slow for diagrams of tens of thousands of boxes, so the
// boxes are bucketed in a uniform grid once (their positions are final when
// the document is written), and a tree over the grid's cells lets a question
// pass over runs of cells that cannot hold what it looks for.
// obstacle_index.cc builds the grid and the tree; obstacle_scan.cc answers
// the questions.
#ifndef PROTODIAG_ROUTING_OBSTACLE_INDEX_H_
#define PROTODIAG_ROUTING_OBSTACLE_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/box.h"
#include "routing/line_meeting.h"

namespace protodiag {

// A box's edges in pixels and the two points the routing measures from.
// One cache line each: the routing reads them by position, all over the
// list, and a record across two lines would cost two misses.
struct alignas(64) ObstacleBounds {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
  int64_t middle = 0;    // x + (7 * largeur) div 2
  int64_t center_x = 0;  // x + largeur div 2 (characters added to pixels)
  int64_t center_y = 0;  // y + hauteur div 2 (lines added to pixels)
};

ObstacleBounds bounds_of(const FORME_RECTANGLE& box);

// A box a scan appends, with what the routing measures of every box found:
// its edges and centre, copied from the cell that listed it, so the routing
// reads them in the order found instead of looking them up by position all
// over the diagram's list.
struct ScanHit {
  uint32_t position = 0;
  bool turns = false;  // whether the box turns the segment aside (turns_aside)
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  int64_t center_x = 0, center_y = 0;
};

class ObstacleIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Indexes boxes by their position in the list; the list's entries must stay
  // valid and keep their geometry while the index is used (their clearance
  // counters may change). The same box may stand more than once. Positions
  // are held in 32 bits: fewer than 2^32 entries.
  explicit ObstacleIndex(const ENS_RECTANGLES& boxes);

  size_t size() const { return boxes_.size(); }
  FORME_RECTANGLE& box(size_t position) const { return *boxes_[position]; }
  // Hints that box(position) will be wanted soon: its entry in the list
  // (the scans fetch it for each box they append that turns the segment),
  // and then the box's clearance counters, which the routing reads and
  // steps. The boxes lie all over memory, and the routing meets them in no
  // order of theirs.
  void prefetch_entry(size_t position) const { __builtin_prefetch(&boxes_[position]); }
  void prefetch_counters(size_t position) const {
    __builtin_prefetch(&boxes_[position]->marge_x, 1);
  }
  const ObstacleBounds& bounds(size_t position) const { return bounds_[position]; }

  // Position of the first entry that is this very box; kNone when absent.
  size_t first_position(const FORME_RECTANGLE* box) const;

  // Replaces *out by the positions, in increasing order and without
  // `excluded`, of the boxes with e < bottom, top < b, left < max(a, c) and
  // min(a, c) < right: the candidates of the question (a, b, c, e, excluded).
  void find_candidates(int64_t a, int64_t b, int64_t c, int64_t e, size_t excluded,
                       std::vector<uint32_t>* out);

  // The same candidates nearest cells first, for the routing, which needs
  // only those whose centre is near the start point (a, b): the cells are
  // scanned in a rectangle around the start's cell, widened on demand.
  //
  // start_scan begins the question and appends to *out the candidates among
  // the boxes of the start's cell and the wide boxes; scan_to appends more,
  // until scan_reach() >= offset. Each candidate is appended once, in no
  // particular order. A later start_scan or find_candidates ends the scan.
  //
  // The scan first appends only the candidates that turn the segment
  // aside by the routing's rules (turns_aside with `line`), and passes over
  // runs of cells whose boxes all stay clear of the line. scan_all makes the
  // rest of the scan append every candidate, from the start's cell outward
  // again: it appends those of the start's cell and the wide boxes not
  // appended yet. Each hit says whether its box turns the segment.
  void start_scan(int64_t a, int64_t b, int64_t c, int64_t e, size_t excluded,
                  const SegmentLine& line, std::vector<ScanHit>* out);
  void scan_to(int64_t offset, std::vector<ScanHit>* out);
  void scan_all(std::vector<ScanHit>* out);

  // What the scan has covered: every candidate not appended yet (before
  // scan_all, every one that turns the segment) has
  // |center_x - a| >= scan_reach() or |center_y - b| >= scan_reach();
  // kScanComplete once there is none.
  static constexpr int64_t kScanComplete = INT64_MAX;
  int64_t scan_reach() const;

  // Widens the scan past the cells that hold nothing to append, to the
  // nearest ones that may, and appends theirs: once the scan spans the
  // region's rows, as scan_to with the reach just reaching the nearest such
  // cell beside the scanned ones (or the whole region when there is none),
  // without looking at the cells between again; before, as
  // scan_to(scan_reach() + 1).
  void scan_past_empty_cells(std::vector<ScanHit>* out);

 private:
  // Edges beyond this many pixels from 0 lose the units digit in a double, so
  // may_meet skips nothing near them.
  static constexpr int64_t kExactEdge = int64_t{1} << 52;
  // Cells under one leaf of the extent tree (consecutive in row-major order):
  // a leaf per cell would make the tree as large as the grid's lists.
  static constexpr size_t kCellsPerLeaf = 4;

  // The extremes of the edges of some boxes; a node of the extent tree.
  struct Extent {
    int64_t left = INT64_MAX;
    int64_t right = INT64_MIN;
    int64_t top = INT64_MAX;
    int64_t lowest_bottom = INT64_MAX;  // the least bottom edge
    int64_t bottom = INT64_MIN;
  };

  // The question being answered and, for a scan, the cells scanned so far:
  // those of the region within `across` columns and `down` rows of the
  // start's cell.
  struct Question {
    int64_t low_x = 0, high_x = 0;  // min(a, c), max(a, c)
    int64_t b = 0, e = 0;
    size_t excluded = kNone;
    int64_t first_column = 0, last_column = 0, first_row = 0, last_row = 0;  // the region
    int64_t column = 0, row = 0;                                             // the start's cell
    int64_t across = 0, down = 0;
    bool skip_clear = false;  // cells whose boxes all stay clear of `line` are skipped
    SegmentLine line;
    double inverse_slope = 0;  // 1 / line.slope, when the slope is not 0
  };
  // Sets question_ and forgets the boxes reported before. Precondition: some box.
  void begin_question(int64_t a, int64_t b, int64_t c, int64_t e, size_t excluded);
  // Appends the candidates listed in the cells of the region within columns
  // [first_column, last_column] and rows [first_row, last_row] that were not
  // looked at before in this question.
  void consider_cells(int64_t first_column, int64_t last_column, int64_t first_row,
                      int64_t last_row, std::vector<ScanHit>* out);
  // The same for the columns [first_column, last_column] of one row, cells
  // that cannot hold a candidate skipped by the extent tree.
  void consider_row(int64_t row, int64_t first_column, int64_t last_column,
                    std::vector<ScanHit>* out);
  void consider_cell(size_t cell, std::vector<ScanHit>* out);
  // Calls visit(leaf) on the leaves of [first_leaf, last_leaf] whose node
  // and every node above it may hold a candidate, in increasing order
  // (upward) or decreasing, until it returns true; whether it did.
  template <typename Visit>
  bool any_open_leaf(size_t first_leaf, size_t last_leaf, bool upward, Visit&& visit) const;
  // The least (upward) or the greatest column in [first_column, last_column]
  // of a cell of `row` that holds more to append; -1 when there is none.
  int64_t nearest_open_column(int64_t row, int64_t first_column, int64_t last_column,
                              bool upward) const;
  // Columns from the start's to the nearest cell beside the scanned columns,
  // in any row of the region, that holds more to append; INT64_MAX when
  // none does.
  int64_t nearest_open_gap() const;
  // A box's edges as the questions test them.
  struct Edges {
    int64_t left, top, right, bottom;
  };
  static Edges edges_of(const ObstacleBounds& b) { return {b.left, b.top, b.right, b.bottom}; }
  struct Centre {
    int64_t x, y;
  };
  // Whether the scan appends this box now; marks it reported when it does.
  bool admit(uint32_t position, const Edges& edges);
  void append(uint32_t position, const Edges& edges, const Centre& centre,
              std::vector<ScanHit>* out) const;
  void consider_wide(std::vector<ScanHit>* out);
  bool is_candidate(uint32_t position, const Edges& edges) const;
  // turns_aside(edges, the question's line), faster.
  bool turns(const Edges& edges) const;
  // Whether the scan would append this box, or some box of this cell, were
  // it considered now.
  bool would_append(uint32_t position, const Edges& edges) const;
  bool holds_more(size_t cell) const;
  // Calls visit(k, position, edges) on the entries k of a cell in order
  // until it returns true, and only on those whose bottom edge is below the
  // question's e (the others are no candidates); whether it did.
  template <typename Visit>
  bool any_entry(size_t cell, Visit&& visit) const;
  // Whether the boxes under a node of the extent tree may hold a candidate
  // (one the line may meet, when skip_clear and above the leaves).
  bool may_hold(size_t node) const;
  bool may_meet(const Extent& extent) const;
  void build_extent_tree();
  bool columns_covered() const;
  static int64_t cells_for(int64_t offset, int shift);
  bool rows_covered() const;
  int64_t column_of(int64_t x) const;
  int64_t row_of(int64_t y) const;
  // Sets the grid's origin, cell size and cell counts. Precondition: some box.
  void size_grid();
  void build_grid();
  void put_in_order(std::vector<uint32_t>* positions);

  ENS_RECTANGLES boxes_;
  std::vector<ObstacleBounds> bounds_;
  // The first position of every box, in an open-addressing table: a
  // node-based map costs an allocation per box and two misses per look-up.
  struct PositionSlot {
    const FORME_RECTANGLE* box = nullptr;
    uint32_t position = 0;
  };
  std::vector<PositionSlot> first_positions_;
  size_t position_mask_ = 0;
  size_t slot_of(const FORME_RECTANGLE* box) const;
  void index_first_positions();

  // Grid: cell (column, row) covers x in [origin_x + column * cell_width, +cell_width)
  // and likewise in y. A box is listed in every cell its closed rectangle
  // touches; boxes that would touch too many cells are kept in `wide_` and
  // tested on every question instead.
  int64_t origin_x_ = 0, origin_y_ = 0;
  int64_t cell_width_ = 1, cell_height_ = 1;
  int width_shift_ = 0, height_shift_ = 0;  // the sizes' base-2 logarithms
  int64_t columns_ = 0, rows_ = 0;
  bool edges_exact_ = true;           // every box edge within 2^52 pixels of 0
  std::vector<uint32_t> cell_start_;  // columns_ * rows_ + 1 offsets into the entries
  // A cell's entries, in one of two forms. When every edge and centre fits
  // in 32 bits (any diagram a viewer can draw), each entry is one compact
  // record, which halves what the scans read, and the centre is worked out
  // from the edges (the width and height in pixels are 7 and 12 times those
  // in characters and lines); else the three lists below.
  struct CompactEntry {
    uint32_t position;
    int32_t left, top, right, bottom;
  };
  bool compact_ = false;
  std::vector<CompactEntry> compact_entries_;
  Edges entry_edges(size_t k) const {
    if (!compact_) return cell_edges_[k];
    const CompactEntry& e = compact_entries_[k];
    return {e.left, e.top, e.right, e.bottom};
  }
  Centre entry_centre(size_t k, const Edges& edges) const {
    if (!compact_) return cell_centres_[k];
    return {edges.left + (edges.right - edges.left) / kPixelsPerChar / 2,
            edges.top + (edges.bottom - edges.top) / kPixelsPerLine / 2};
  }
  std::vector<uint32_t> cell_boxes_;  // positions, by decreasing bottom edge within a cell
  // The edges of each entry of cell_boxes_, beside it: the questions read a
  // cell's boxes one after the other, and looking their bounds up by
  // position would jump about the whole diagram's list.
  std::vector<Edges> cell_edges_;
  // And their centres, read only for the boxes appended.
  std::vector<Centre> cell_centres_;
  std::vector<uint32_t> wide_;

  // Extent tree: a complete binary tree over the cells in row-major order,
  // leaf `leaves_ + cell / kCellsPerLeaf` for a cell, each node holding the
  // extremes of the edges of the boxes listed under it. Long segments ask for thin bands in
  // which most cells hold no candidate (no box reaches far enough down or
  // up) or none that the segment's line meets; the tree skips runs of such
  // cells at once.
  size_t leaves_ = 0;
  std::vector<Extent> extent_;

  // A box listed in several cells is reported once per question: the bit
  // of its position is set once it has been, and the positions whose bits
  // are set are listed, to clear them when the next question begins. One
  // bit a box keeps the set in the nearest cache even for a large diagram,
  // and the routing asks millions of questions.
  std::vector<uint64_t> reported_;
  std::vector<uint32_t> reported_positions_;
  bool reported(uint32_t position) const {
    return (reported_[position / 64] >> (position % 64)) & 1;
  }
  Question question_;
  std::vector<uint64_t> bits_;  // all zero between questions
  std::vector<ScanHit> hits_;   // find_candidates' scratch
};

// The small questions of every scan step, here so that the routing's loop
// and the scans inline them.

inline int64_t ObstacleIndex::column_of(int64_t x) const {
  if (x <= origin_x_) return 0;
  const uint64_t column =
      (static_cast<uint64_t>(x) - static_cast<uint64_t>(origin_x_)) >> width_shift_;
  return static_cast<int64_t>(std::min(column, static_cast<uint64_t>(columns_ - 1)));
}

inline int64_t ObstacleIndex::row_of(int64_t y) const {
  if (y <= origin_y_) return 0;
  const uint64_t row =
      (static_cast<uint64_t>(y) - static_cast<uint64_t>(origin_y_)) >> height_shift_;
  return static_cast<int64_t>(std::min(row, static_cast<uint64_t>(rows_ - 1)));
}

inline bool ObstacleIndex::columns_covered() const {
  const Question& q = question_;
  return q.column - q.across <= q.first_column && q.column + q.across >= q.last_column;
}

inline bool ObstacleIndex::rows_covered() const {
  const Question& q = question_;
  return q.row - q.down <= q.first_row && q.row + q.down >= q.last_row;
}

// A box is listed in every cell its rectangle touches and its centre lies in
// its rectangle. A candidate not appended yet touches the region but no cell
// scanned; as the scanned cells are those of a rectangle R of cells around
// the start's cell that lie in the region, and R meets the region, the box
// touches no cell of R at all (rectangles that meet pairwise have a common
// point). So its centre's cell lies beyond R: more than `across` columns or
// more than `down` rows from the start's cell, which puts the centre at
// least across * cell_width_ (down * cell_height_) pixels from the start,
// wherever the start lies in (or, clamped, beyond) its cell. Once R spans
// the region's columns, a box meeting the region meets R's columns, so only
// rows can keep it out of R, and likewise for rows. While the scan skips
// what stays clear of the line, the same holds of every candidate that turns
// the segment aside: a node skipped lists no such box (its extremes take in
// those of every box under it, and may_meet keeps any node with a box the
// rules turn it at), and a box skipped on its own does not turn it.
inline int64_t ObstacleIndex::scan_reach() const {
  if (boxes_.empty()) return kScanComplete;
  const bool columns_done = columns_covered();
  const bool rows_done = rows_covered();
  if (columns_done && rows_done) return kScanComplete;
  const int64_t by_columns = columns_done ? kScanComplete : question_.across * cell_width_;
  const int64_t by_rows = rows_done ? kScanComplete : question_.down * cell_height_;
  return std::min(by_columns, by_rows);
}

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_OBSTACLE_INDEX_H_
