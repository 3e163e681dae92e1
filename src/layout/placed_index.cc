/*
 * Keeps placed boxes in horizontal bands of a power-of-two height, so that a query for the boxes
 * near one box reads only the bands it crosses. add() enters a box in each band from its top to
 * its bottom: in a row sorted by high, or, above wide_width_, in an unsorted list beside it. A
 * box's slots hold its place in each band, and a change to a row must keep them true, since moves
 * and queries start from them. A move rewrites the spans in place; a query gathers ranks band by
 * band, then orders them.
 */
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

}  // namespace

// Most answers hold zero, one or two ranks; a few hold many.
void PlacedIndex::sort_ranks(uint32_t* begin, uint32_t* end) {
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

PlacedIndex::PlacedIndex(int64_t typical_width, int64_t band_height)
    : band_shift_(ceil_log2(std::clamp<int64_t>(band_height, 1, kMaxBandHeight))),
      wide_width_(kWideFactor * std::max<int64_t>(1, typical_width)) {}

// Packs the box's top and bottom, clipped to the band and counted from its top, into one word.
// With bands 64 high, a box from 150 to 300 gets 22 and 63 in band 2 (128 to 191), then 0 and 63
// with kStartsElsewhere in band 3.
uint32_t PlacedIndex::extent_in(const BoxGeometry& box, uint32_t band) const {
  const int64_t band_top = bands_[band].number << band_shift_;
  const int64_t band_bottom = band_top + (int64_t{1} << band_shift_) - 1;
  const auto top = static_cast<uint32_t>(std::max(box.y, band_top) - band_top);
  const auto bottom = static_cast<uint32_t>(std::min(box.bottom, band_bottom) - band_top);
  const bool starts = (box.y >> band_shift_) == bands_[band].number;
  return top | (bottom << 16) | (starts ? 0 : kStartsElsewhere);
}

// The end entries hold the least and greatest int64_t, so step_into_order stops at them without a
// bounds test.
PlacedIndex::Band PlacedIndex::new_band(int64_t number) {
  Band band;
  band.number = number;
  band.row.assign(kRowEnds, {INT64_MIN, INT64_MIN, kNoBox, 0});
  band.row.insert(band.row.end(), kRowEnds, {INT64_MAX, INT64_MAX, kNoBox, 0});
  return band;
}

void PlacedIndex::add_to_band(const BoxGeometry& box, uint32_t rank, uint32_t band_at) {
  Band& band = bands_[band_at];
  Entry entry{0, 0, rank, extent_in(box, band_at)};
  ++entries_;
  set_span(entry, box);
  // Wide boxes stay out of the row, so widest, which the row walks are given, cannot exceed
  // wide_width_.
  if (box.width > wide_width_) {
    slot_in(rank, band_at) = {band_at, kInWideList | static_cast<uint32_t>(band.wide.size())};
    band.wide.push_back(entry);
    any_wide_ = true;
    return;
  }
  band.widest = std::max(band.widest, box.width);
  auto at = std::upper_bound(band.row.begin() + kRowEnds, band.row.end() - kRowEnds, entry.high,
                             [](int64_t high, const Entry& e) { return high < e.high; });
  at = band.row.insert(at, entry);
  slot_in(rank, band_at).band = band_at;
  // The insertion shifted the entries after it by one, so their slots need new places too.
  for (auto e = at; e != band.row.end() - kRowEnds; ++e) {
    slot_in(e->rank, band_at).place = static_cast<uint32_t>(e - band.row.begin());
  }
}

uint32_t PlacedIndex::add(const BoxGeometry& box) {
  const uint32_t rank = static_cast<uint32_t>(placed_.size());
  if (box.width == 0) any_zero_width_ = true;
  least_width_ = std::min(least_width_, box.width);
  const auto more_begin = static_cast<uint32_t>(slots_.size());
  const int64_t first = box.y >> band_shift_;
  const int64_t last = box.bottom >> band_shift_;
  placed_.push_back(
      {box.x, box.width, {0, 0}, more_begin, more_begin + static_cast<uint32_t>(last - first)});
  extents_.push_back({box.y, box.bottom});
  slots_.resize(placed_.back().more_end);
  // With bands 64 high, a box from 100 to 300 enters bands 1 to 4: its first slot lies in the
  // Placed record, the other three in slots_.
  for (int64_t b = first; b <= last; ++b) {
    auto [it, added] = band_slot_.try_emplace(b, static_cast<uint32_t>(bands_.size()));
    if (added) bands_.push_back(new_band(b));
    if (b == first) placed_.back().first.band = it->second;
    add_to_band(box, rank, it->second);
  }
  return rank;
}

// Expects the new span already in the row at the old slot.place. Highs 10, 20, 30 with the 10
// changed to 25 take one swap and end as 20, 25, 30. Each neighbour passed gets its new place at
// once, the moved entry only at the end.
void PlacedIndex::step_into_order(Band& band, Slot& slot) {
  // The entry steps past its neighbours until the row is in order again.
  Entry* row = band.row.data();
  uint32_t p = slot.place;
  const int64_t high = row[p].high;
  while (row[p + 1].high < high) {
    std::swap(row[p], row[p + 1]);
    slot_in(row[p].rank, slot.band).place = p;
    ++p;
  }
  while (row[p - 1].high > high) {
    std::swap(row[p], row[p - 1]);
    slot_in(row[p].rank, slot.band).place = p;
    --p;
  }
  slot.place = p;
}

inline void PlacedIndex::place_in_band(Slot& slot, const Entry& moved) {
  Band& band = bands_[slot.band];
  const uint32_t p = slot.place;
  // The wide list has no order to restore, so overwriting the span is enough.
  if ((p & kInWideList) != 0) {
    Entry& e = band.wide[p & ~kInWideList];
    e.low = moved.low;
    e.high = moved.high;
    return;
  }
  place_in_row(slot, moved.low, moved.high);
}

inline void PlacedIndex::place(Placed& placed, int64_t x) {
  placed.x = x;
  // A move is sideways only: one span serves all the box's bands, and the stored extents stay
  // valid.
  Entry moved{};
  set_span(moved, {x, placed.width, 0, 0});
  place_in_band(placed.first, moved);
  for (uint32_t k = placed.more_begin; k < placed.more_end; ++k) place_in_band(slots_[k], moved);
}

// The same for one of a's bands, with its wide list, whether a is in the
// row or in the wide list.
template <bool kFirstBand, bool kFromStart>
uint32_t* PlacedIndex::list_band_with_wide(const Slot& slot, uint32_t a, int64_t la, int64_t ra,
                                           uint32_t low, uint32_t* out) const {
  // Two boxes may share several bands. In a's first band any overlap counts; in later ones the
  // flag kept in the top makes it exceed a_bottom, so only boxes starting there match and none is
  // listed twice.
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
      *out++ = e.rank;
    }
  }
  if (!a_wide) {
    return walk_row<kTopBits, kFromStart>(placed_.data(), row + p - 1, row + p + 1, own,
                                          band.widest, la, ra, low, out);
  }
  // a is not in the row: its walks start where it would be.
  const auto at = std::lower_bound(band.row.begin() + kRowEnds, band.row.end() - kRowEnds, own.high,
                                   [](const Entry& e, int64_t v) { return e.high < v; });
  const Entry* place = row + (at - band.row.begin());
  return walk_row<kTopBits, kFromStart>(placed_.data(), place - 1, place, own, band.widest, la, ra,
                                        low, out);
}

template <bool kFirstBand, bool kFromStart>
inline uint32_t* PlacedIndex::list_band(const Slot& slot, uint32_t a, int64_t la, int64_t ra,
                                        uint32_t low, uint32_t* out) const {
  const Band& band = bands_[slot.band];
  if ((slot.place & kInWideList) != 0 || !band.wide.empty()) {
    return list_band_with_wide<kFirstBand, kFromStart>(slot, a, la, ra, low, out);
  }
  constexpr uint32_t kTopBits = kFirstBand ? kExtentBits : kExtentBits | kStartsElsewhere;
  return walk_from<kTopBits, kFromStart>(slot, la, ra, low, out);
}

template <bool kFromStart>
size_t PlacedIndex::list(const Placed& placed_a, uint32_t a, int64_t la, int64_t ra, uint32_t low,
                         RankList* out) const {
  // One query writes each band entry at most once, so entries_ bounds the output.
  uint32_t* const start = out->room_for(entries_);
  uint32_t* end = list_band<true, kFromStart>(placed_a.first, a, la, ra, low, start);
  for (uint32_t k = placed_a.more_begin; k < placed_a.more_end; ++k) {
    end = list_band<false, kFromStart>(slots_[k], a, la, ra, low, end);
  }
  out->extend(static_cast<size_t>(end - start));
  return put_in_order(start, end);
}

// The template's body is in this file, so callers elsewhere link to these two instances.
template size_t PlacedIndex::list<false>(const Placed& placed_a, uint32_t a, int64_t la, int64_t ra,
                                         uint32_t low, RankList* out) const;
template size_t PlacedIndex::list<true>(const Placed& placed_a, uint32_t a, int64_t la, int64_t ra,
                                        uint32_t low, RankList* out) const;

void PlacedIndex::move_with_wide(uint32_t rank, int64_t x) { place(placed_[rank], x); }

size_t PlacedIndex::move_and_list_with_wide(uint32_t rank, int64_t x, RankList* out) {
  Placed& placed = placed_[rank];
  // The move comes first, so that the zone and the row places are those of the new x.
  place(placed, x);
  return list<true>(placed, rank, zone_start(placed), zone_end(placed), 0, out);
}

}  // namespace protodiag
