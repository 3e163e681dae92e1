#include "layout/placed_index.h"

#include <algorithm>

namespace protodiag {
namespace {

int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

size_t PlacedIndex::CellKeyHash::operator()(const CellKey& k) const {
  uint64_t h = static_cast<uint64_t>(k.band) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(k.cell) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  return static_cast<size_t>(h ^ (h >> 31));
}

PlacedIndex::PlacedIndex(int64_t cell_width, int64_t band_height)
    : cell_width_(std::max<int64_t>(1, cell_width)),
      band_height_(std::max<int64_t>(1, band_height)) {}

PlacedIndex::Span PlacedIndex::span_of(const BoxGeometry& box) const {
  return {floor_div(box.x, cell_width_), floor_div(box.right(), cell_width_),
          floor_div(box.y, band_height_), floor_div(box.bottom, band_height_)};
}

void PlacedIndex::insert_cells(uint32_t rank, const Span& span) {
  for (int64_t band = span.first_band; band <= span.last_band; ++band) {
    for (int64_t cell = span.first_cell; cell <= span.last_cell; ++cell) {
      cells_[{band, cell}].push_back(rank);
    }
  }
}

void PlacedIndex::erase_cells(uint32_t rank, const Span& span) {
  for (int64_t band = span.first_band; band <= span.last_band; ++band) {
    for (int64_t cell = span.first_cell; cell <= span.last_cell; ++cell) {
      std::vector<uint32_t>& members = cells_.find({band, cell})->second;
      *std::find(members.begin(), members.end(), rank) = members.back();
      members.pop_back();
    }
  }
}

uint32_t PlacedIndex::add(const BoxGeometry& box) {
  const uint32_t rank = static_cast<uint32_t>(boxes_.size());
  boxes_.push_back(box);
  spans_.push_back(span_of(box));
  insert_cells(rank, spans_.back());
  return rank;
}

void PlacedIndex::move(uint32_t rank, int64_t x) {
  boxes_[rank].x = x;
  const Span span = span_of(boxes_[rank]);
  if (span == spans_[rank]) return;
  erase_cells(rank, spans_[rank]);
  insert_cells(rank, span);
  spans_[rank] = span;
}

uint32_t PlacedIndex::next_conflict(uint32_t a, uint32_t after) const {
  const BoxGeometry& box_a = boxes_[a];
  // Every box in conflict overlaps the zone, borders included.
  const int64_t first_cell = floor_div(box_a.x - kZoneMargin, cell_width_);
  const int64_t last_cell = floor_div(box_a.right() + kZoneMargin, cell_width_);
  const Span& own = spans_[a];
  uint32_t best = kNoBox;
  for (int64_t band = own.first_band; band <= own.last_band; ++band) {
    for (int64_t cell = first_cell; cell <= last_cell; ++cell) {
      auto it = cells_.find({band, cell});
      if (it == cells_.end()) continue;
      for (uint32_t b : it->second) {
        if (b >= best || b == a || (after != kNoBox && b <= after)) continue;
        const BoxGeometry& box_b = boxes_[b];
        if (!extents_meet(box_a, box_b)) continue;
        if (conflict_between(box_a, box_b) == Conflict::kNone) continue;
        best = b;
      }
    }
  }
  return best;
}

}  // namespace protodiag
