#include "layout/placed_index.h"

#include <algorithm>

namespace protodiag {
namespace {

// The exponent of the least power of two at or above v (v >= 1).
int ceil_log2(int64_t v) {
  int k = 0;
  while ((int64_t{1} << k) < v && k < 40) ++k;
  return k;
}

// Most answers hold zero, one or two ranks; a few hold many.
void sort_ranks(uint32_t* begin, uint32_t* end) {
  if (end - begin > 16) {
    std::sort(begin, end);
    return;
  }
  for (uint32_t* i = begin + 1; i < end; ++i) {
    const uint32_t rank = *i;
    uint32_t* j = i;
    for (; j != begin && *(j - 1) > rank; --j) *j = *(j - 1);
    *j = rank;
  }
}

}  // namespace

PlacedIndex::PlacedIndex(int64_t cell_width, int64_t band_height, size_t expected_boxes)
    : cell_shift_(ceil_log2(std::max<int64_t>(1, cell_width))),
      band_shift_(ceil_log2(std::clamp<int64_t>(band_height, 1, kMaxBandHeight))),
      dense_allowance_(16 * expected_boxes + 4096) {}

const GroupedCell* PlacedIndex::find_far(uint32_t band, int64_t cell) const {
  auto it = far_.find({band, cell});
  return it == far_.end() ? nullptr : &it->second;
}

GroupedCell& PlacedIndex::cell_for_insert(uint32_t band, int64_t cell) {
  Band& b = bands_[band];
  if (static_cast<uint64_t>(cell) < b.cells.size()) return b.cells[cell];
  const size_t grow = static_cast<size_t>(cell) + 1 - b.cells.size();
  if (!b.has_far && dense_cells_ + grow <= dense_allowance_) {
    dense_cells_ += grow;
    b.cells.resize(static_cast<size_t>(cell) + 1);
    return b.cells[cell];
  }
  b.has_far = true;
  return far_[{band, cell}];
}

uint32_t PlacedIndex::extent_in(const BoxGeometry& box, uint32_t band) const {
  const int64_t band_top = bands_[band].number << band_shift_;
  const int64_t band_bottom = band_top + (int64_t{1} << band_shift_) - 1;
  const auto top = static_cast<uint32_t>(std::max(box.y, band_top) - band_top);
  const auto bottom = static_cast<uint32_t>(std::min(box.bottom, band_bottom) - band_top);
  return top | (bottom << 16);
}

void PlacedIndex::file(uint32_t rank, int64_t first_cell, int64_t last_cell) {
  const BoxGeometry& box = boxes_[rank];
  const int64_t own_first = box.x >> cell_shift_;
  for (uint32_t k = band_offsets_[rank]; k < band_offsets_[rank + 1]; ++k) {
    const uint32_t band = band_list_[k];
    const CellEntry entry{rank, extent_in(box, band)};
    const bool starts = starts_in(box, band);
    for (int64_t c = first_cell; c <= last_cell; ++c) {
      pool_.insert(cell_for_insert(band, c), group_of(starts, c == own_first), entry);
    }
  }
}

void PlacedIndex::unfile(uint32_t rank, int64_t first_cell, int64_t last_cell) {
  for (uint32_t k = band_offsets_[rank]; k < band_offsets_[rank + 1]; ++k) {
    for (int64_t c = first_cell; c <= last_cell; ++c) pool_.remove(find(band_list_[k], c), rank);
  }
}

void PlacedIndex::set_first_cell(uint32_t rank, int64_t cell, bool first) {
  for (uint32_t k = band_offsets_[rank]; k < band_offsets_[rank + 1]; ++k) {
    const uint32_t band = band_list_[k];
    pool_.regroup(find(band, cell), rank, group_of(starts_in(boxes_[rank], band), first));
  }
}

uint32_t PlacedIndex::add(const BoxGeometry& box) {
  const uint32_t rank = static_cast<uint32_t>(boxes_.size());
  boxes_.push_back(box);
  spans_.push_back(span_of(box));
  for (int64_t b = (box.y >> band_shift_); b <= (box.bottom >> band_shift_); ++b) {
    auto [it, added] = band_slot_.try_emplace(b, static_cast<uint32_t>(bands_.size()));
    if (added) bands_.emplace_back().number = b;
    band_list_.push_back(it->second);
  }
  band_offsets_.push_back(static_cast<uint32_t>(band_list_.size()));
  first_cell_.push_back(box.x >> cell_shift_);
  last_cell_.push_back(box.right() >> cell_shift_);
  file(rank, first_cell_[rank], last_cell_[rank]);
  return rank;
}

void PlacedIndex::move(uint32_t rank, int64_t x) {
  BoxGeometry& box = boxes_[rank];
  box.x = x;
  spans_[rank] = span_of(box);
  const int64_t first = box.x >> cell_shift_;
  const int64_t last = box.right() >> cell_shift_;
  const int64_t old_first = first_cell_[rank];
  const int64_t old_last = last_cell_[rank];
  if (first == old_first && last == old_last) return;
  if (first > old_last || last < old_first) {
    unfile(rank, old_first, old_last);
    file(rank, first, last);
  } else {
    // The spans overlap: only the cells at their ends change, and which of
    // the cells is the box's first.
    if (old_first < first) {
      unfile(rank, old_first, first - 1);
      set_first_cell(rank, first, true);
    }
    if (last < old_last) unfile(rank, last + 1, old_last);
    if (first < old_first) {
      set_first_cell(rank, old_first, false);
      file(rank, first, old_first - 1);
    }
    if (old_last < last) file(rank, old_last + 1, last);
  }
  first_cell_[rank] = first;
  last_cell_[rank] = last;
}

void PlacedIndex::conflicts_after(uint32_t a, uint32_t after, std::vector<uint32_t>* out) const {
  const BoxGeometry& box_a = boxes_[a];
  const int64_t la = box_a.x - kZoneMargin;
  const int64_t ra = box_a.right() + kZoneMargin;
  const int64_t first = std::max<int64_t>(0, la >> cell_shift_);
  const int64_t last = ra >> cell_shift_;
  const uint32_t low = after == kNoBox ? 0 : after + 1;
  const size_t start = out->size();
  size_t n = start;
  const Span* spans = spans_.data();
  for (uint32_t k = band_offsets_[a]; k < band_offsets_[a + 1]; ++k) {
    const uint32_t band = band_list_[k];
    const uint32_t own = extent_in(box_a, band);
    const uint32_t a_top = own & kExtentBits;
    const uint32_t a_bottom = own >> 16;
    const bool a_starts = k == band_offsets_[a];
    for (int64_t c = first; c <= last; ++c) {
      const GroupedCell* cell = find(band, c);
      if (cell == nullptr) continue;
      // Past the zone's first cell, only the boxes that start in the cell;
      // past a's first band, only those that start in the band.
      const uint32_t from = c == first ? 0 : cell->end[kBandOnly];
      const uint32_t to =
          a_starts ? cell->end[c == first ? kNeither : kCellOnly] : cell->end[kBandAndCell];
      if (from >= to) continue;
      const CellEntry* e = pool_.entries(*cell) + from;
      const CellEntry* end = pool_.entries(*cell) + to;
      // Every rank is written and kept only when it passes, so that the
      // loop has no branch whose outcome is hard to predict.
      out->resize(n + (to - from));
      uint32_t* found = out->data();
      for (; e != end; ++e) {
        const uint32_t rank = e->rank;
        const Span& span = spans[rank];
        const bool meets = ((e->extent & kExtentBits) <= a_bottom) & ((e->extent >> 16) >= a_top);
        const bool conflict = (span.low <= ra) & (span.high >= la);
        found[n] = rank;
        n += meets & conflict & (rank >= low) & (rank != a);
      }
    }
  }
  out->resize(n);
  if (n - start > 1) sort_ranks(out->data() + start, out->data() + n);
}

}  // namespace protodiag
