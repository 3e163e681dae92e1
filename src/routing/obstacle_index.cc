#include "routing/obstacle_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace protodiag {
namespace {

// A box touching more cells than this is tested on every question instead.
constexpr int64_t kMaxCellsPerBox = 64;

bool fits_32_bits(const ObstacleBounds& b) {
  for (int64_t v : {b.left, b.top, b.right, b.bottom, b.center_x, b.center_y}) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      return false;
    }
  }
  return true;
}

}  // namespace

ObstacleBounds bounds_of(const FORME_RECTANGLE& box) {
  ObstacleBounds b;
  b.left = box.x;
  b.top = box.y;
  b.right = right_edge(box);
  b.bottom = bottom_edge(box);
  b.middle = box.x + (kPixelsPerChar * box.largeur) / 2;
  b.center_x = box.x + box.largeur / 2;
  b.center_y = box.y + box.hauteur / 2;
  return b;
}

ObstacleIndex::ObstacleIndex(const ENS_RECTANGLES& boxes) : boxes_(boxes) {
  bounds_.reserve(boxes_.size());
  for (const FORME_RECTANGLE* box : boxes_) bounds_.push_back(bounds_of(*box));
  index_first_positions();
  reported_.assign((boxes_.size() + 63) / 64, 0);
  bits_.assign((boxes_.size() + 63) / 64, 0);
  build_grid();
}

size_t ObstacleIndex::slot_of(const FORME_RECTANGLE* box) const {
  uint64_t h = reinterpret_cast<uintptr_t>(box);
  h = (h ^ (h >> 31)) * 0x9e3779b97f4a7c15ULL;
  return static_cast<size_t>(h >> 32) & position_mask_;
}

void ObstacleIndex::index_first_positions() {
  // At most half full, so that a probe stays short.
  const size_t size = std::bit_ceil(2 * boxes_.size() + 2);
  first_positions_.assign(size, PositionSlot{});
  position_mask_ = size - 1;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    for (size_t s = slot_of(boxes_[i]);; s = (s + 1) & position_mask_) {
      PositionSlot& slot = first_positions_[s];
      if (slot.box == boxes_[i]) break;  // a repeated box keeps its first position
      if (slot.box != nullptr) continue;
      slot = {boxes_[i], static_cast<uint32_t>(i)};
      break;
    }
  }
}

size_t ObstacleIndex::first_position(const FORME_RECTANGLE* box) const {
  if (box == nullptr) return kNone;  // empty slots hold null
  for (size_t s = slot_of(box);; s = (s + 1) & position_mask_) {
    const PositionSlot& slot = first_positions_[s];
    if (slot.box == box) return slot.position;
    if (slot.box == nullptr) return kNone;
  }
}

void ObstacleIndex::size_grid() {
  const size_t n = bounds_.size();
  int64_t max_x = std::numeric_limits<int64_t>::min();
  int64_t max_y = std::numeric_limits<int64_t>::min();
  origin_x_ = origin_y_ = std::numeric_limits<int64_t>::max();
  double total_width = 0, total_height = 0;
  for (const ObstacleBounds& b : bounds_) {
    origin_x_ = std::min(origin_x_, b.left);
    origin_y_ = std::min(origin_y_, b.top);
    max_x = std::max(max_x, b.right);
    max_y = std::max(max_y, b.bottom);
    for (int64_t edge : {b.left, b.top, b.right, b.bottom}) {
      if (edge > kExactEdge || edge < -kExactEdge) edges_exact_ = false;
    }
    total_width += static_cast<double>(b.right - b.left);
    total_height += static_cast<double>(b.bottom - b.top);
  }

  // Cells about the size of an average box, and not many more cells than
  // boxes, so that a question costs about the number of boxes it overlaps;
  // their sizes are powers of two (the one at or below the average), so
  // that a cell's column and row are shifts. At most 2^61 pixels to begin
  // with, so that doubling stays within 64 bits: cells of 2^61 pixels cover
  // any diagram in 8 columns and 8 rows, fewer than the grid may have.
  auto power_of_two = [](double size) {
    const double bounded = std::min(size, 0x1p61);
    const uint64_t s = std::max<uint64_t>(1, static_cast<uint64_t>(bounded));
    return std::countr_zero(std::bit_floor(s));
  };
  width_shift_ = power_of_two(total_width / static_cast<double>(n));
  height_shift_ = power_of_two(total_height / static_cast<double>(n));
  cell_width_ = int64_t{1} << width_shift_;
  cell_height_ = int64_t{1} << height_shift_;
  const double span_x = static_cast<double>(max_x - origin_x_) + 1;
  const double span_y = static_cast<double>(max_y - origin_y_) + 1;
  const double max_cells = 2.0 * static_cast<double>(n) + 64;
  for (;;) {
    const double cols = std::ceil(span_x / static_cast<double>(cell_width_));
    const double rows = std::ceil(span_y / static_cast<double>(cell_height_));
    if (cols * rows <= max_cells) {
      columns_ = static_cast<int64_t>(cols);
      rows_ = static_cast<int64_t>(rows);
      break;
    }
    if (cols >= rows) {
      cell_width_ *= 2;
      ++width_shift_;
    } else {
      cell_height_ *= 2;
      ++height_shift_;
    }
  }
}

void ObstacleIndex::build_grid() {
  const size_t n = bounds_.size();
  if (n == 0) return;
  size_grid();

  // Two passes: count the entries of every cell, then fill them lowest
  // bottom edge first (the greatest bottom), so that a question stops
  // reading a cell's list at the first box that ends above its segment.
  const size_t cells = static_cast<size_t>(columns_ * rows_);
  std::vector<uint32_t> count(cells + 1, 0);
  std::vector<char> is_wide(n, 0);
  auto for_each_cell = [&](const ObstacleBounds& b, auto&& visit) {
    for (int64_t row = row_of(b.top); row <= row_of(b.bottom); ++row) {
      for (int64_t column = column_of(b.left); column <= column_of(b.right); ++column) {
        visit(static_cast<size_t>(row * columns_ + column));
      }
    }
  };
  for (size_t i = 0; i < n; ++i) {
    const ObstacleBounds& b = bounds_[i];
    const int64_t touched =
        (row_of(b.bottom) - row_of(b.top) + 1) * (column_of(b.right) - column_of(b.left) + 1);
    if (touched > kMaxCellsPerBox) {
      is_wide[i] = 1;
      wide_.push_back(static_cast<uint32_t>(i));
      continue;
    }
    for_each_cell(b, [&](size_t cell) { ++count[cell + 1]; });
  }
  for (size_t cell = 0; cell < cells; ++cell) count[cell + 1] += count[cell];
  cell_start_ = count;
  compact_ = std::all_of(bounds_.begin(), bounds_.end(), fits_32_bits);
  if (compact_) {
    compact_entries_.resize(count[cells]);
  } else {
    cell_boxes_.resize(count[cells]);
    cell_edges_.resize(count[cells]);
    cell_centres_.resize(count[cells]);
  }
  std::vector<uint32_t> by_bottom(n);
  for (size_t i = 0; i < n; ++i) by_bottom[i] = static_cast<uint32_t>(i);
  std::stable_sort(by_bottom.begin(), by_bottom.end(),
                   [&](uint32_t x, uint32_t y) { return bounds_[x].bottom > bounds_[y].bottom; });
  for (const uint32_t position : by_bottom) {
    if (is_wide[position]) continue;
    const ObstacleBounds& b = bounds_[position];
    for_each_cell(b, [&](size_t cell) {
      const uint32_t k = count[cell]++;
      if (compact_) {
        compact_entries_[k] = {position, static_cast<int32_t>(b.left), static_cast<int32_t>(b.top),
                               static_cast<int32_t>(b.right), static_cast<int32_t>(b.bottom)};
      } else {
        cell_boxes_[k] = position;
        cell_edges_[k] = edges_of(b);
        cell_centres_[k] = {b.center_x, b.center_y};
      }
    });
  }
  build_extent_tree();
}

void ObstacleIndex::build_extent_tree() {
  const size_t cells = static_cast<size_t>(columns_ * rows_);
  leaves_ = std::bit_ceil((cells + kCellsPerLeaf - 1) / kCellsPerLeaf);
  extent_.assign(2 * leaves_, Extent{});
  for (size_t cell = 0; cell < cells; ++cell) {
    Extent& leaf = extent_[leaves_ + cell / kCellsPerLeaf];
    for (uint32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) {
      const Edges b = entry_edges(k);
      leaf.left = std::min(leaf.left, b.left);
      leaf.right = std::max(leaf.right, b.right);
      leaf.top = std::min(leaf.top, b.top);
      leaf.lowest_bottom = std::min(leaf.lowest_bottom, b.bottom);
      leaf.bottom = std::max(leaf.bottom, b.bottom);
    }
  }
  for (size_t node = leaves_ - 1; node >= 1; --node) {
    const Extent& x = extent_[2 * node];
    const Extent& y = extent_[2 * node + 1];
    Extent& both = extent_[node];
    both.left = std::min(x.left, y.left);
    both.right = std::max(x.right, y.right);
    both.top = std::min(x.top, y.top);
    both.lowest_bottom = std::min(x.lowest_bottom, y.lowest_bottom);
    both.bottom = std::max(x.bottom, y.bottom);
  }
}

}  // namespace protodiag
