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
  if (++question_number_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    question_number_ = 1;
  }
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

bool ObstacleIndex::is_candidate(uint32_t position, const Edges& box) const {
  const Question& q = question_;
  return q.e < box.bottom && box.top < q.b && box.left < q.high_x && q.low_x < box.right &&
         position != q.excluded;
}

bool ObstacleIndex::may_meet_box(const Edges& box) const {
  return may_meet({box.left, box.right, box.top, box.bottom, box.bottom});
}

// The edges sit beside the cell's list and the stamps are spread over the
// whole diagram, so a box that is no candidate is told from its edges alone
// (it stays unstamped, and is told so again if met again).
bool ObstacleIndex::admit(uint32_t position, const Edges& edges) {
  if (!is_candidate(position, edges)) return false;
  if (stamp_[position] == question_number_) return false;
  // A candidate the line cannot meet is left for scan_all, unstamped.
  if (question_.skip_clear && !may_meet_box(edges)) return false;
  stamp_[position] = question_number_;
  return true;
}

void ObstacleIndex::append(uint32_t position, const Edges& edges, const Centre& centre,
                           std::vector<ScanHit>* out) {
  out->push_back({position, edges.left, edges.top, edges.right, edges.bottom, centre.x, centre.y});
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
// the two holds none.
bool ObstacleIndex::may_hold(size_t node) const {
  const Extent& extent = extent_[node];
  if (extent.top >= question_.b || extent.bottom <= question_.e) return false;
  return !question_.skip_clear || may_meet(extent);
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
// lost in rounding, nothing is skipped.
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
  auto column_at = [&](int64_t y) {
    return line.slope != 0 ? (static_cast<double>(y) - line.intercept) / line.slope
                           : line.intercept;
  };
  const double c1 = column_at(extent.lowest_bottom);
  // One box's extent has both bottoms equal: one division.
  const double c2 = extent.bottom == extent.lowest_bottom ? c1 : column_at(extent.bottom);
  if (std::max(c1, c2) > left && std::min(c1, c2) < right) return true;
  if (line.slope == 0) return false;
  auto row_at = [&](int64_t x) { return line.slope * static_cast<double>(x) + line.intercept; };
  const double r1 = row_at(extent.left);
  const double r2 = row_at(extent.right);
  return std::max(r1, r2) > static_cast<double>(extent.top) - 2 &&
         std::min(r1, r2) < static_cast<double>(extent.bottom) + 2;
}

void ObstacleIndex::consider_row(int64_t row, int64_t first_column, int64_t last_column,
                                 std::vector<ScanHit>* out) {
  if (first_column > last_column) return;
  const size_t first = static_cast<size_t>(row * columns_ + first_column);
  const size_t end = static_cast<size_t>(row * columns_ + last_column) + 1;
  // Down from the leaves' covering nodes, in any order, into the children
  // that may hold a candidate; then the leaves' cells in [first, end).
  cover(first / kCellsPerLeaf, (end - 1) / kCellsPerLeaf + 1);
  while (!nodes_.empty()) {
    const size_t node = nodes_.back();
    nodes_.pop_back();
    if (!may_hold(node)) continue;
    if (node < leaves_) {
      nodes_.push_back(2 * node);
      nodes_.push_back(2 * node + 1);
      continue;
    }
    const size_t leaf_first = (node - leaves_) * kCellsPerLeaf;
    const size_t leaf_end = std::min(end, leaf_first + kCellsPerLeaf);
    for (size_t cell = std::max(first, leaf_first); cell < leaf_end; ++cell) {
      consider_cell(cell, out);
    }
  }
}

void ObstacleIndex::cover(size_t first, size_t end) {
  nodes_.clear();
  right_nodes_.clear();
  for (size_t low = first + leaves_, high = end + leaves_; low < high; low /= 2, high /= 2) {
    if (low % 2 == 1) nodes_.push_back(low++);
    if (high % 2 == 1) right_nodes_.push_back(--high);
  }
  nodes_.insert(nodes_.end(), right_nodes_.rbegin(), right_nodes_.rend());
}

int64_t ObstacleIndex::nearest_open_column(int64_t row, int64_t first_column, int64_t last_column,
                                           bool upward) {
  if (first_column > last_column) return -1;
  const size_t row_start = static_cast<size_t>(row * columns_);
  const size_t first = row_start + static_cast<size_t>(first_column);
  const size_t end = row_start + static_cast<size_t>(last_column) + 1;
  // A depth-first walk from the covering nodes that takes the nodes nearer
  // the search's start first; it pops from the back.
  cover(first / kCellsPerLeaf, (end - 1) / kCellsPerLeaf + 1);
  if (upward) std::reverse(nodes_.begin(), nodes_.end());
  while (!nodes_.empty()) {
    const size_t node = nodes_.back();
    nodes_.pop_back();
    if (!may_hold(node)) continue;
    if (node >= leaves_) {
      // The leaf's cells in [first, end), nearest the search's start first.
      const size_t leaf_first = std::max(first, (node - leaves_) * kCellsPerLeaf);
      const size_t leaf_end = std::min(end, (node - leaves_ + 1) * kCellsPerLeaf);
      for (size_t k = 0; k < leaf_end - leaf_first; ++k) {
        const size_t cell = upward ? leaf_first + k : leaf_end - 1 - k;
        if (holds_more(cell)) return static_cast<int64_t>(cell - row_start);
      }
      continue;
    }
    nodes_.push_back(upward ? 2 * node + 1 : 2 * node);
    nodes_.push_back(upward ? 2 * node : 2 * node + 1);
  }
  return -1;
}

template <typename Visit>
bool ObstacleIndex::any_entry(size_t cell, Visit&& visit) const {
  const uint32_t first = cell_start_[cell], end = cell_start_[cell + 1];
  if (compact_) {
    for (uint32_t k = first; k < end; ++k) {
      const CompactEntry& e = compact_entries_[k];
      if (visit(k, e.position, Edges{e.left, e.top, e.right, e.bottom})) return true;
    }
    return false;
  }
  for (uint32_t k = first; k < end; ++k) {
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
  if (!is_candidate(position, edges) || stamp_[position] == question_number_) return false;
  return !question_.skip_clear || may_meet_box(edges);
}

void ObstacleIndex::consider_cell(size_t cell, std::vector<ScanHit>* out) {
  any_entry(cell, [&](uint32_t k, uint32_t position, const Edges& edges) {
    if (admit(position, edges)) append(position, edges, entry_centre(k), out);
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

bool ObstacleIndex::columns_covered() const {
  const Question& q = question_;
  return q.column - q.across <= q.first_column && q.column + q.across >= q.last_column;
}

bool ObstacleIndex::rows_covered() const {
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
// what stays clear of the line, the same holds of every candidate the line
// may meet: a leaf skipped lists no such box (its extremes take in those of
// every box it lists), and a box skipped on its own is not one.
int64_t ObstacleIndex::scan_reach() const {
  if (boxes_.empty()) return kScanComplete;
  const bool columns_done = columns_covered();
  const bool rows_done = rows_covered();
  if (columns_done && rows_done) return kScanComplete;
  const int64_t by_columns = columns_done ? kScanComplete : question_.across * cell_width_;
  const int64_t by_rows = rows_done ? kScanComplete : question_.down * cell_height_;
  return std::min(by_columns, by_rows);
}

// Half-width, in cells of `size` pixels, that puts the bound at `offset`.
int64_t ObstacleIndex::cells_for(int64_t offset, int64_t size) {
  return offset / size + (offset % size != 0 ? 1 : 0);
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

int64_t ObstacleIndex::nearest_open_gap() {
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
    across = std::max(across, std::min(cells_for(offset, cell_width_), across_covering));
  }
  if (!rows_covered()) {
    down = std::max(down, std::min(cells_for(offset, cell_height_), down_covering));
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
