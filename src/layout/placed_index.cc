/*
 * Keeps boxes filed by rank in a sparse set of bands, so a conflict query reads a few cells
 * instead of every box. Adding a box fixes its bands for good; moving it changes only the cells
 * within those bands. The recorded first and last cell of each rank must match where it is really
 * filed, because a move takes the rank out using that record. Queries change nothing in the index.
 */
#include "layout/placed_index.h"

#include <algorithm>

namespace protodiag {
namespace {

// The exponent of the least power of two at or above v (v >= 1).
int ceil_log2(int64_t v) {
  // 100 gives 7, as 128 is the first power to reach it. The cap at 40 keeps the shift defined for
  // huge sizes.
  int k = 0;
  while ((int64_t{1} << k) < v && k < 40) ++k;
  return k;
}

}  // namespace

// Sizes below 1 count as 1, giving a shift of 0. The allowance is shared by all bands: 10 expected
// boxes allow 4256 dense cells.
PlacedIndex::PlacedIndex(int64_t cell_width, int64_t band_height, size_t expected_boxes)
    : cell_shift_(ceil_log2(std::max<int64_t>(1, cell_width))),
      band_shift_(ceil_log2(std::max<int64_t>(1, band_height))),
      dense_allowance_(16 * expected_boxes + 4096) {}

const PlacedIndex::Cell* PlacedIndex::Band::find_far(int64_t cell) const {
  auto it = far.find(cell);
  return it == far.end() ? nullptr : &it->second;
}

PlacedIndex::Cell& PlacedIndex::cell_for_insert(Band& band, int64_t cell) {
  if (static_cast<uint64_t>(cell) < band.cells.size()) return band.cells[cell];
  const size_t grow = static_cast<size_t>(cell) + 1 - band.cells.size();
  if (band.far.empty() && dense_cells_ + grow <= dense_allowance_) {
    dense_cells_ += grow;
    band.cells.resize(static_cast<size_t>(cell) + 1);
    return band.cells[cell];
  }
  return band.far[cell];
}

void PlacedIndex::file(uint32_t rank, int64_t first_cell, int64_t last_cell) {
  for (uint32_t k = band_offsets_[rank]; k < band_offsets_[rank + 1]; ++k) {
    Band& band = bands_[band_list_[k]];
    for (int64_t c = first_cell; c <= last_cell; ++c) cell_for_insert(band, c).push_back(rank);
  }
}

void PlacedIndex::unfile(uint32_t rank, int64_t first_cell, int64_t last_cell) {
  for (uint32_t k = band_offsets_[rank]; k < band_offsets_[rank + 1]; ++k) {
    Band& band = bands_[band_list_[k]];
    for (int64_t c = first_cell; c <= last_cell; ++c) {
      // The cell exists because the rank was filed there and cells are never removed. Overwriting
      // with the last entry loses the order, which queries restore by sorting.
      Cell& members = *band.find(c);
      *std::find(members.begin(), members.end(), rank) = members.back();
      members.pop_back();
    }
  }
}

uint32_t PlacedIndex::add(const BoxGeometry& box) {
  const uint32_t rank = static_cast<uint32_t>(boxes_.size());
  boxes_.push_back(box);
  // With bands of 128 pixels, y 100 to bottom 260 touches bands 0 to 2.
  for (int64_t b = (box.y >> band_shift_); b <= (box.bottom >> band_shift_); ++b) {
    auto [it, added] = band_slot_.try_emplace(b, static_cast<uint32_t>(bands_.size()));
    if (added) bands_.emplace_back();
    band_list_.push_back(it->second);
  }
  // Must precede file(), which reads this offset as the end of the rank's bands.
  band_offsets_.push_back(static_cast<uint32_t>(band_list_.size()));
  first_cell_.push_back(box.x >> cell_shift_);
  last_cell_.push_back(box.right() >> cell_shift_);
  file(rank, first_cell_[rank], last_cell_[rank]);
  return rank;
}

void PlacedIndex::move(uint32_t rank, int64_t x) {
  BoxGeometry& box = boxes_[rank];
  box.x = x;
  const int64_t first = box.x >> cell_shift_;
  const int64_t last = box.right() >> cell_shift_;
  const int64_t old_first = first_cell_[rank];
  const int64_t old_last = last_cell_[rank];
  if (first == old_first && last == old_last) return;
  if (first > old_last || last < old_first) {
    unfile(rank, old_first, old_last);
    file(rank, first, last);
  } else {
    // The spans overlap: only the cells at their ends change.
    if (old_first < first) unfile(rank, old_first, first - 1);
    if (last < old_last) unfile(rank, last + 1, old_last);
    if (first < old_first) file(rank, first, old_first - 1);
    if (old_last < last) file(rank, old_last + 1, last);
  }
  first_cell_[rank] = first;
  last_cell_[rank] = last;
}

void PlacedIndex::conflicts_after(uint32_t a, uint32_t after, std::vector<uint32_t>* out) const {
  const BoxGeometry& box_a = boxes_[a];
  const int64_t la = box_a.x - kZoneMargin;
  const int64_t ra = box_a.right() + kZoneMargin;
  // At x = 0 the zone starts at -20, so this is a negative cell, for which find() returns null.
  const int64_t first = la >> cell_shift_;
  const int64_t last = ra >> cell_shift_;
  const uint32_t low = after == kNoBox ? 0 : after + 1;
  const size_t start = out->size();
  for (uint32_t k = band_offsets_[a]; k < band_offsets_[a + 1]; ++k) {
    const Band& band = bands_[band_list_[k]];
    for (int64_t c = first; c <= last; ++c) {
      const Cell* members = band.find(c);
      if (members == nullptr) continue;
      for (uint32_t b : *members) {
        const BoxGeometry& box_b = boxes_[b];
        // The tests of extents_meet and conflict_between, evaluated
        // without branches: the outcome is hard to predict.
        const int64_t rb = box_b.right();
        const bool meets = (box_b.y <= box_a.bottom) & (box_a.y <= box_b.bottom);
        // For x 100 and width 50 the zone is 80 to 170: a box starting at 170 is clear, one at 169
        // is not. So a box pushed to the zone's end no longer conflicts.
        const bool conflict = ((la <= box_b.x) & (box_b.x < ra)) | ((la < rb) & (rb <= ra)) |
                              ((box_b.x <= la) & (rb >= ra));
        if (meets & conflict & (b >= low) & (b != a)) out->push_back(b);
      }
    }
  }
  // A box filed in several of the cells shows up once per cell.
  if (out->size() - start > 1) {
    // Only the new tail is sorted; earlier entries belong to the caller, whose pending frames
    // share this vector.
    std::sort(out->begin() + start, out->end());
    out->erase(std::unique(out->begin() + start, out->end()), out->end());
  }
}

}  // namespace protodiag
