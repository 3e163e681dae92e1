// The questions the obstacle index answers: the candidates of a segment's
// bounding box, all at once in order, or nearest cells first for the routing,
// passing over the runs of cells whose boxes all stay clear of the line.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "routing/obstacle_index.h"

namespace protodiag {
namespace {

// Shorter answers are sorted; longer ones go through the bit set.
constexpr size_t kSortBelow = 64;

}  // namespace

void ObstacleIndex::begin_question(int64_t a, int64_t b, int64_t c, int64_t e, size_t excluded) {
  for (uint32_t position : reported_positions_) reported_[position / 64] = 0;
  reported_positions_.clear();
  Question& q = question_;
  q.low_x = std::min(a, c);
  q.high_x = std::max(a, c);
  q.b = b;
  q.e = e;
  q.excluded = excluded;
  // A box that passes the test shares with the segment's bounding box a
  // point with x in [low_x, high_x] and y in [min(b, e), b], so only the
  // cells over that range can list it.
  q.first_row = row_of(std::min(b, e));
  q.last_row = row_of(b);
  q.first_column = column_of(q.low_x);
  q.last_column = column_of(q.high_x);
  q.column = column_of(a);
  q.row = q.last_row;
  q.across = 0;
  q.down = 0;
  q.skip_clear = false;
}

// All five tests at once, not one after the other: the scans run it on
// every box of the cells they look at, and which test fails varies from box
// to box in no order a branch predictor could learn.
bool ObstacleIndex::is_candidate(uint32_t position, const Edges& box) const {
  const Question& q = question_;
  return static_cast<bool>(static_cast<int>(q.e < box.bottom) & static_cast<int>(box.top < q.b) &
                           static_cast<int>(box.left < q.high_x) &
                           static_cast<int>(q.low_x < box.right) &
                           static_cast<int>(position != q.excluded));
}

// Most boxes a scan looks at stand far from where the line crosses the
// height of their bottom edge: the product by the slope's inverse, within
// 10^-15 of the quotient relatively, puts that column clear of
// (left - 1, right + 1), where the truncated quotient would have to lie to
// be in [left, right]. The quotient is taken only for the others.
bool ObstacleIndex::turns(const Edges& edges) const {
  const SegmentLine& line = question_.line;
  if (over_page_edge(edges)) return true;
  if (line.slope == 0 || !edges_exact_) return turns_aside(edges, line);
  const double column =
      (static_cast<double>(edges.bottom) - line.intercept) * question_.inverse_slope;
  const double slack = std::fabs(column) * 1e-15;
  if (column + slack > static_cast<double>(edges.left) - 1 &&
      column - slack < static_cast<double>(edges.right) + 1) {
    return turns_aside(edges, line);
  }
  return crosses_side(edges, line);
}

// The edges sit beside the cell's list, so a box that is no candidate is
// told from its edges alone (it is not marked, and is told so again if met
// again).
bool ObstacleIndex::admit(uint32_t position, const Edges& edges) {
  if (!is_candidate(position, edges)) return false;
  if (reported(position)) return false;
  // A candidate that does not turn the segment is left for scan_all,
  // unmarked.
  if (question_.skip_clear && !turns(edges)) return false;
  reported_[position / 64] |= uint64_t{1} << (position % 64);
  reported_positions_.push_back(position);
  return true;
}

void ObstacleIndex::append(uint32_t position, const Edges& edges, const Centre& centre,
                           std::vector<ScanHit>* out) const {
  // While the scan skips what stays clear of the line, it appends only
  // boxes that turn the segment aside.
  const bool turning = question_.skip_clear || turns(edges);
  if (turning) prefetch_entry(position);
  out->push_back(
      {position, turning, edges.left, edges.top, edges.right, edges.bottom, centre.x, centre.y});
}

void ObstacleIndex::consider_wide(std::vector<ScanHit>* out) {
  for (uint32_t position : wide_) {
    const ObstacleBounds& b = bounds_[position];
    if (admit(position, edges_of(b))) append(position, edges_of(b), {b.center_x, b.center_y}, out);
  }
}

void ObstacleIndex::consider_cells(int64_t first_column, int64_t last_column, int64_t first_row,
                                   int64_t last_row, std::vector<ScanHit>* out) {
  const Question& q = question_;
  first_column = std::max(first_column, q.first_column);
  last_column = std::min(last_column, q.last_column);
  first_row = std::max(first_row, q.first_row);
  last_row = std::min(last_row, q.last_row);
  for (int64_t row = first_row; row <= last_row; ++row) {
    consider_row(row, first_column, last_column, out);
  }
}

// A candidate has top < b and bottom > e; a node whose boxes all miss one of
// the two holds none. A leaf is not tested against the line: it lists a
// few cells' boxes, which are each tested by the rules anyway, and its
// extremes span them so loosely that the line meets them nearly always.
bool ObstacleIndex::may_hold(size_t node) const {
  const Extent& extent = extent_[node];
  if (extent.top >= question_.b || extent.bottom <= question_.e) return false;
  return !question_.skip_clear || node >= leaves_ || may_meet(extent);
}

// The routing turns a segment aside at a box over the page's left edge
// (left <= 0 <= right), or where the line's column at the height of the
// bottom edge, truncated, lies in [left, right], or (slope s != 0) where its
// row at the right edge (s > 0) or the left edge (s < 0), truncated, lies in
// [top, bottom]. A truncated value lies in [m, n] only if the value lies in
// (m - 1, n + 1), and the line's column at a height and its row at a column,
// computed in floating point as the routing does, are monotone in the height
// and in the column. So none of the boxes of `extent` can meet the line when
// the extent is clear of the page edge, the columns at heights from
// lowest_bottom to bottom miss (left - 1, right + 1) and the rows at columns
// from left to right miss (top - 1, bottom + 1). The margins below are 2,
// not 1, so that a compiler that fuses the multiply and add in one place and
// not the other changes nothing; beyond 2^52 pixels, where they would be
// lost in rounding, nothing is skipped. The columns are taken here as
// products by the slope's inverse instead of quotients, which is monotone
// too; a product lies within 4 * 2^-53 of the quotient, relatively, so their
// margin grows by 10^-15 of their size.
bool ObstacleIndex::may_meet(const Extent& extent) const {
  if (extent.left <= 0 && extent.right >= 0) return true;
  // An extent's edges are some boxes' edges, so when every box's edge is
  // within the bound, so are the extent's.
  if (!edges_exact_) {
    for (int64_t edge :
         {extent.left, extent.right, extent.top, extent.lowest_bottom, extent.bottom}) {
      if (edge > kExactEdge || edge < -kExactEdge) return true;
    }
  }
  const SegmentLine& line = question_.line;
  const double left = static_cast<double>(extent.left) - 2;
  const double right = static_cast<double>(extent.right) + 2;
  if (line.slope == 0) return line.intercept > left && line.intercept < right;
  const double inverse = question_.inverse_slope;
  const double c1 = (static_cast<double>(extent.lowest_bottom) - line.intercept) * inverse;
  const double c2 = (static_cast<double>(extent.bottom) - line.intercept) * inverse;
  const double slack = (std::fabs(c1) + std::fabs(c2)) * 1e-15;
  if (std::max(c1, c2) + slack > left && std::min(c1, c2) - slack < right) return true;
  const double r1 = line.slope * static_cast<double>(extent.left) + line.intercept;
  const double r2 = line.slope * static_cast<double>(extent.right) + line.intercept;
  return std::max(r1, r2) > static_cast<double>(extent.top) - 2 &&
         std::min(r1, r2) < static_cast<double>(extent.bottom) + 2;
}

// Down from a node that may hold a candidate to its first child in the
// walk's direction; past a node that may not, or a leaf visited, up to the
// first ancestor that has a sibling that way, and across to that sibling.
// A node is looked at only when no node above it ruled it out, and each
// leaf once.
template <typename Visit>
bool ObstacleIndex::any_open_leaf(size_t first_leaf, size_t last_leaf, bool upward,
                                  Visit&& visit) const {
  const int leaf_bits = std::bit_width(leaves_);
  size_t node = leaves_ + (upward ? first_leaf : last_leaf);
  for (;;) {
    if (may_hold(node)) {
      if (node < leaves_) {
        node = upward ? 2 * node : 2 * node + 1;
        continue;
      }
      if (visit(node - leaves_)) return true;
    }
    // The last leaf, whether it was open or not: nothing lies beyond it.
    if (node == leaves_ + (upward ? last_leaf : first_leaf)) return false;
    if (upward) {
      while (node % 2 == 1) node /= 2;
      if (node == 0) return false;  // past the root
      ++node;
    } else {
      while (node % 2 == 0) node /= 2;
      if (node == 1) return false;
      --node;
    }
    // The leaves under the sibling: those of the node shifted by its height.
    const int height = leaf_bits - std::bit_width(node);
    if (upward ? (node << height) - leaves_ > last_leaf
               : ((node + 1) << height) - 1 - leaves_ < first_leaf) {
      return false;
    }
  }
}

void ObstacleIndex::consider_row(int64_t row, int64_t first_column, int64_t last_column,
                                 std::vector<ScanHit>* out) {
  if (first_column > last_column) return;
  const size_t first = static_cast<size_t>(row * columns_ + first_column);
  const size_t last = static_cast<size_t>(row * columns_ + last_column);
  any_open_leaf(first / kCellsPerLeaf, last / kCellsPerLeaf, true, [&](size_t leaf) {
    const size_t leaf_first = leaf * kCellsPerLeaf;
    const size_t to = std::min(last, leaf_first + kCellsPerLeaf - 1);
    for (size_t cell = std::max(first, leaf_first); cell <= to; ++cell) consider_cell(cell, out);
    return false;
  });
}

int64_t ObstacleIndex::nearest_open_column(int64_t row, int64_t first_column, int64_t last_column,
                                           bool upward) const {
  if (first_column > last_column) return -1;
  const size_t row_start = static_cast<size_t>(row * columns_);
  const size_t first = row_start + static_cast<size_t>(first_column);
  const size_t last = row_start + static_cast<size_t>(last_column);
  int64_t found = -1;
  any_open_leaf(first / kCellsPerLeaf, last / kCellsPerLeaf, upward, [&](size_t leaf) {
    // The leaf's cells in [first, last], nearest the search's start first.
    const size_t leaf_first = std::max(first, leaf * kCellsPerLeaf);
    const size_t leaf_last = std::min(last, leaf * kCellsPerLeaf + kCellsPerLeaf - 1);
    for (size_t k = 0; k <= leaf_last - leaf_first; ++k) {
      const size_t cell = upward ? leaf_first + k : leaf_last - k;
      if (holds_more(cell)) {
        found = static_cast<int64_t>(cell - row_start);
        return true;
      }
    }
    return false;
  });
  return found;
}

template <typename Visit>
bool ObstacleIndex::any_entry(size_t cell, Visit&& visit) const {
  // The entries go by decreasing bottom edge: past the first that ends at
  // e or above, none is a candidate.
  const uint32_t first = cell_start_[cell], end = cell_start_[cell + 1];
  const int64_t e = question_.e;
  if (compact_) {
    for (uint32_t k = first; k < end; ++k) {
      const CompactEntry& c = compact_entries_[k];
      if (c.bottom <= e) return false;
      if (visit(k, c.position, Edges{c.left, c.top, c.right, c.bottom})) return true;
    }
    return false;
  }
  for (uint32_t k = first; k < end; ++k) {
    if (cell_edges_[k].bottom <= e) return false;
    if (visit(k, cell_boxes_[k], cell_edges_[k])) return true;
  }
  return false;
}

bool ObstacleIndex::holds_more(size_t cell) const {
  return any_entry(cell, [&](uint32_t, uint32_t position, const Edges& edges) {
    return would_append(position, edges);
  });
}

bool ObstacleIndex::would_append(uint32_t position, const Edges& edges) const {
  if (!is_candidate(position, edges) || reported(position)) return false;
  return !question_.skip_clear || turns(edges);
}

void ObstacleIndex::consider_cell(size_t cell, std::vector<ScanHit>* out) {
  any_entry(cell, [&](uint32_t k, uint32_t position, const Edges& edges) {
    if (admit(position, edges)) append(position, edges, entry_centre(k, edges), out);
    return false;
  });
}

void ObstacleIndex::find_candidates(int64_t a, int64_t b, int64_t c, int64_t e, size_t excluded,
                                    std::vector<uint32_t>* out) {
  out->clear();
  if (boxes_.empty()) return;
  begin_question(a, b, c, e, excluded);
  const Question& q = question_;
  hits_.clear();
  consider_cells(q.first_column, q.last_column, q.first_row, q.last_row, &hits_);
  consider_wide(&hits_);
  for (const ScanHit& hit : hits_) out->push_back(hit.position);
  put_in_order(out);
}

void ObstacleIndex::start_scan(int64_t a, int64_t b, int64_t c, int64_t e, size_t excluded,
                               const SegmentLine& line, std::vector<ScanHit>* out) {
  if (boxes_.empty()) return;
  begin_question(a, b, c, e, excluded);
  Question& q = question_;
  q.skip_clear = true;
  q.line = line;
  q.inverse_slope = line.slope != 0 ? 1 / line.slope : 0;
  consider_cells(q.column, q.column, q.row, q.row, out);
  consider_wide(out);
}

void ObstacleIndex::scan_all(std::vector<ScanHit>* out) {
  Question& q = question_;
  if (boxes_.empty() || !q.skip_clear) return;
  q.skip_clear = false;
  q.across = 0;
  q.down = 0;
  consider_cells(q.column, q.column, q.row, q.row, out);
  consider_wide(out);
}

// Half-width, in cells of 2^shift pixels, that puts the bound at `offset`.
int64_t ObstacleIndex::cells_for(int64_t offset, int shift) {
  const int64_t below = offset & ((int64_t{1} << shift) - 1);
  return (offset >> shift) + (below != 0 ? 1 : 0);
}

// Once the scan spans the region's rows, it grows only sideways. Every row
// is searched for its nearest open cell on each side, and the searches after
// the first find look no nearer than it: so every cell strictly between the
// scanned columns and the nearest open one, gap columns from the start's, is
// known to hold nothing to append, in every row, and widening the scan to
// `gap` columns needs only the two columns at that gap.
void ObstacleIndex::scan_past_empty_cells(std::vector<ScanHit>* out) {
  const int64_t reach = scan_reach();
  if (reach == kScanComplete) return;
  if (!rows_covered()) {
    scan_to(reach + 1, out);
    return;
  }
  Question& q = question_;
  const int64_t gap = nearest_open_gap();
  if (gap == INT64_MAX) {
    // No cell left holds anything to append.
    q.across = std::max(q.column - q.first_column, q.last_column - q.column);
    return;
  }
  consider_cells(q.column - gap, q.column - gap, q.first_row, q.last_row, out);
  consider_cells(q.column + gap, q.column + gap, q.first_row, q.last_row, out);
  q.across = gap;
}

int64_t ObstacleIndex::nearest_open_gap() const {
  const Question& q = question_;
  int64_t gap = INT64_MAX;  // columns from the start's to the nearest open cell
  for (int64_t row = q.first_row; row <= q.last_row; ++row) {
    const int64_t left_end = gap == INT64_MAX ? q.first_column : q.column - gap + 1;
    const int64_t left = nearest_open_column(row, std::max(q.first_column, left_end),
                                             q.column - q.across - 1, false);
    if (left >= 0) gap = std::min(gap, q.column - left);
    const int64_t right_end = gap == INT64_MAX ? q.last_column : q.column + gap - 1;
    const int64_t right =
        nearest_open_column(row, q.column + q.across + 1, std::min(q.last_column, right_end), true);
    if (right >= 0) gap = std::min(gap, right - q.column);
  }
  return gap;
}

void ObstacleIndex::scan_to(int64_t offset, std::vector<ScanHit>* out) {
  if (boxes_.empty() || scan_reach() >= offset) return;
  Question& q = question_;
  // Widen both sides that bound the reach, at once, to what the offset
  // needs; no further than the region, past which there are no cells.
  const int64_t across_covering = std::max(q.column - q.first_column, q.last_column - q.column);
  const int64_t down_covering = std::max(q.row - q.first_row, q.last_row - q.row);
  int64_t across = q.across, down = q.down;
  if (!columns_covered()) {
    across = std::max(across, std::min(cells_for(offset, width_shift_), across_covering));
  }
  if (!rows_covered()) {
    down = std::max(down, std::min(cells_for(offset, height_shift_), down_covering));
  }
  // The new cells: whole rows above and below the rows scanned, and beside
  // them in those rows.
  consider_cells(q.column - across, q.column + across, q.row - down, q.row - q.down - 1, out);
  consider_cells(q.column - across, q.column + across, q.row + q.down + 1, q.row + down, out);
  consider_cells(q.column - across, q.column - q.across - 1, q.row - q.down, q.row + q.down, out);
  consider_cells(q.column + q.across + 1, q.column + across, q.row - q.down, q.row + q.down, out);
  q.across = across;
  q.down = down;
}

void ObstacleIndex::put_in_order(std::vector<uint32_t>* positions) {
  if (positions->size() < kSortBelow) {
    std::sort(positions->begin(), positions->end());
    return;
  }
  // Long lists (long arrows): through a bit set over all positions, read
  // back between the lowest and the highest word used.
  size_t low = bits_.size(), high = 0;
  for (uint32_t position : *positions) {
    const size_t word = position / 64;
    bits_[word] |= uint64_t{1} << (position % 64);
    low = std::min(low, word);
    high = std::max(high, word);
  }
  positions->clear();
  for (size_t word = low; word <= high; ++word) {
    for (uint64_t bits = bits_[word]; bits != 0; bits &= bits - 1) {
      positions->push_back(static_cast<uint32_t>(word * 64 + std::countr_zero(bits)));
    }
    bits_[word] = 0;
  }
}

}  // namespace protodiag
