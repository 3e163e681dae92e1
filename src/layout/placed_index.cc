#include "layout/placed_index.h"

#include <algorithm>
#include <utility>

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

PlacedIndex::PlacedIndex(int64_t typical_width, int64_t band_height)
    : band_shift_(ceil_log2(std::clamp<int64_t>(band_height, 1, kMaxBandHeight))),
      wide_width_(kWideFactor * std::max<int64_t>(1, typical_width)) {}

uint32_t PlacedIndex::extent_in(const BoxGeometry& box, uint32_t band) const {
  const int64_t band_top = bands_[band].number << band_shift_;
  const int64_t band_bottom = band_top + (int64_t{1} << band_shift_) - 1;
  const auto top = static_cast<uint32_t>(std::max(box.y, band_top) - band_top);
  const auto bottom = static_cast<uint32_t>(std::min(box.bottom, band_bottom) - band_top);
  const bool starts = (box.y >> band_shift_) == bands_[band].number;
  return top | (bottom << 16) | (starts ? 0 : kStartsElsewhere);
}

PlacedIndex::Band PlacedIndex::new_band(int64_t number) {
  Band band;
  band.number = number;
  band.row.push_back({INT64_MIN, INT64_MIN, kNoBox, 0, 0});
  band.row.push_back({INT64_MAX, INT64_MAX, kNoBox, 0, 0});
  return band;
}

void PlacedIndex::add_to_band(uint32_t rank, uint32_t slot) {
  const BoxGeometry& box = placed_[rank].box;
  Band& band = bands_[slots_[slot].band];
  Entry entry{0, 0, rank, extent_in(box, slots_[slot].band), slot};
  set_span(entry, box);
  if (box.width > wide_width_) {
    slots_[slot].place = kInWideList | static_cast<uint32_t>(band.wide.size());
    band.wide.push_back(entry);
    return;
  }
  band.widest = std::max(band.widest, box.width);
  auto at = std::upper_bound(band.row.begin() + 1, band.row.end() - 1, entry.high,
                             [](int64_t high, const Entry& e) { return high < e.high; });
  at = band.row.insert(at, entry);
  for (auto e = at; e != band.row.end() - 1; ++e) {
    slots_[e->slot].place = static_cast<uint32_t>(e - band.row.begin());
  }
}

uint32_t PlacedIndex::add(const BoxGeometry& box) {
  const uint32_t rank = static_cast<uint32_t>(placed_.size());
  const auto first_slot = static_cast<uint32_t>(slots_.size());
  for (int64_t b = (box.y >> band_shift_); b <= (box.bottom >> band_shift_); ++b) {
    auto [it, added] = band_slot_.try_emplace(b, static_cast<uint32_t>(bands_.size()));
    if (added) bands_.push_back(new_band(b));
    slots_.push_back({it->second, 0});
  }
  placed_.push_back({box, first_slot, static_cast<uint32_t>(slots_.size())});
  for (uint32_t k = first_slot; k < slots_.size(); ++k) add_to_band(rank, k);
  return rank;
}

inline void PlacedIndex::place_in_band(Slot& slot, const Entry& moved) {
  Band& band = bands_[slot.band];
  uint32_t p = slot.place;
  if ((p & kInWideList) != 0) {
    Entry& e = band.wide[p & ~kInWideList];
    e.low = moved.low;
    e.high = moved.high;
    return;
  }
  // The entry steps past its neighbours until the row is in order again; a
  // push mostly passes none.
  Entry* row = band.row.data();
  row[p].low = moved.low;
  row[p].high = moved.high;
  if (row[p + 1].high < moved.high) {
    do {
      std::swap(row[p], row[p + 1]);
      slots_[row[p].slot].place = p;
      ++p;
    } while (row[p + 1].high < moved.high);
    slot.place = p;
  } else if (row[p - 1].high > moved.high) {
    do {
      std::swap(row[p], row[p - 1]);
      slots_[row[p].slot].place = p;
      --p;
    } while (row[p - 1].high > moved.high);
    slot.place = p;
  }
}

inline void PlacedIndex::place(Placed& placed, int64_t x) {
  placed.box.x = x;
  Entry moved{};
  set_span(moved, placed.box);
  place_in_band(slots_[placed.slots_begin], moved);
  for (uint32_t k = placed.slots_begin + 1; k < placed.slots_end; ++k) {
    place_in_band(slots_[k], moved);
  }
}

// Appends the ranks of at least `low` (any, when kFromStart) of the boxes
// of a band's row that are in conflict with the zone [la, ra] of a box a
// whose place in the row, or the place it would have there, lies between
// `left` and `right`, and which meet a (whose entry is `own`) in the
// band (kTopBits: past a's first band, only the boxes that start in the
// band count, so that each pair is counted once).
template <uint32_t kTopBits, bool kFromStart>
inline void PlacedIndex::walk_row(const Entry* left, const Entry* right, const Entry& own,
                                  int64_t widest, int64_t la, int64_t ra, uint32_t low,
                                  std::vector<uint32_t>* out) {
  const uint32_t a_top = own.extent & kExtentBits;
  const uint32_t a_bottom = (own.extent >> 16) & kExtentBits;
  auto counts = [&](const Entry& e) {
    return ((e.extent & kTopBits) <= a_bottom) & (((e.extent >> 16) & kExtentBits) >= a_top) &
           (kFromStart || e.rank >= low);
  };
  // To the left of a's place, every box whose right edge reaches the zone's
  // start is in conflict side by side (its right edge is at most a's); to
  // the right, those whose x is within the zone, up to where the right
  // edges pass the zone's end by more than the widest box.
  for (const Entry* e = left; e->high >= la; --e) {
    if (counts(*e)) out->push_back(e->rank);
  }
  const int64_t reach = ra + widest;
  for (const Entry* e = right; e->high <= reach; ++e) {
    if (e->low <= ra && counts(*e)) out->push_back(e->rank);
  }
}

// The same for one of a's bands, with its wide list, whether a is in the
// row or in the wide list.
template <bool kFirstBand, bool kFromStart>
void PlacedIndex::list_band_with_wide(const Slot& slot, uint32_t a, int64_t la, int64_t ra,
                                      uint32_t low, std::vector<uint32_t>* out) const {
  constexpr uint32_t kTopBits = kFirstBand ? kExtentBits : kExtentBits | kStartsElsewhere;
  const Band& band = bands_[slot.band];
  const uint32_t p = slot.place;
  const bool a_wide = (p & kInWideList) != 0;
  const Entry* row = band.row.data();
  const Entry& own = a_wide ? band.wide[p & ~kInWideList] : row[p];
  const uint32_t a_top = own.extent & kExtentBits;
  const uint32_t a_bottom = (own.extent >> 16) & kExtentBits;
  for (const Entry& e : band.wide) {
    if ((e.low <= ra) & (e.high >= la) & (e.rank != a) & ((e.extent & kTopBits) <= a_bottom) &
        (((e.extent >> 16) & kExtentBits) >= a_top) & (kFromStart || e.rank >= low)) {
      out->push_back(e.rank);
    }
  }
  if (!a_wide) {
    walk_row<kTopBits, kFromStart>(row + p - 1, row + p + 1, own, band.widest, la, ra, low, out);
    return;
  }
  // a is not in the row: its walks start where it would be.
  const auto at = std::lower_bound(band.row.begin() + 1, band.row.end() - 1, own.high,
                                   [](const Entry& e, int64_t v) { return e.high < v; });
  const Entry* place = row + (at - band.row.begin());
  walk_row<kTopBits, kFromStart>(place - 1, place, own, band.widest, la, ra, low, out);
}

template <bool kFirstBand, bool kFromStart>
inline void PlacedIndex::list_band(const Slot& slot, uint32_t a, int64_t la, int64_t ra,
                                   uint32_t low, std::vector<uint32_t>* out) const {
  const Band& band = bands_[slot.band];
  if ((slot.place & kInWideList) != 0 || !band.wide.empty()) {
    list_band_with_wide<kFirstBand, kFromStart>(slot, a, la, ra, low, out);
    return;
  }
  constexpr uint32_t kTopBits = kFirstBand ? kExtentBits : kExtentBits | kStartsElsewhere;
  const Entry* own = band.row.data() + slot.place;
  walk_row<kTopBits, kFromStart>(own - 1, own + 1, *own, band.widest, la, ra, low, out);
}

template <bool kFromStart>
inline size_t PlacedIndex::list(const Placed& placed_a, uint32_t a, uint32_t low,
                                std::vector<uint32_t>* out) const {
  const int64_t la = placed_a.box.x - kZoneMargin;
  const int64_t ra = placed_a.box.right() + kZoneMargin;
  const size_t start = out->size();
  list_band<true, kFromStart>(slots_[placed_a.slots_begin], a, la, ra, low, out);
  for (uint32_t k = placed_a.slots_begin + 1; k < placed_a.slots_end; ++k) {
    list_band<false, kFromStart>(slots_[k], a, la, ra, low, out);
  }
  const size_t found = out->size() - start;
  if (found > 1) sort_ranks(out->data() + start, out->data() + out->size());
  return found;
}

void PlacedIndex::move(uint32_t rank, int64_t x) { place(placed_[rank], x); }

void PlacedIndex::conflicts_after(uint32_t a, uint32_t after, std::vector<uint32_t>* out) const {
  list<false>(placed_[a], a, after == kNoBox ? 0 : after + 1, out);
}

size_t PlacedIndex::move_and_list(uint32_t rank, int64_t x, std::vector<uint32_t>* out) {
  Placed& placed = placed_[rank];
  place(placed, x);
  return list<true>(placed, rank, 0, out);
}

}  // namespace protodiag
