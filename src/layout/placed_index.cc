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

PlacedIndex::PlacedIndex(int64_t typical_width, int64_t band_height, size_t expected_boxes)
    : band_shift_(ceil_log2(std::clamp<int64_t>(band_height, 1, kMaxBandHeight))),
      wide_width_(kWideFactor * std::max<int64_t>(1, typical_width)) {
  placed_.reserve(expected_boxes);
}

uint32_t PlacedIndex::extent_in(const BoxGeometry& box, uint32_t band) const {
  const int64_t band_top = bands_[band].number << band_shift_;
  const int64_t band_bottom = band_top + (int64_t{1} << band_shift_) - 1;
  const auto top = static_cast<uint32_t>(std::max(box.y, band_top) - band_top);
  const auto bottom = static_cast<uint32_t>(std::min(box.bottom, band_bottom) - band_top);
  const bool starts = (box.y >> band_shift_) == bands_[band].number;
  return top | (bottom << 16) | (starts ? kStartsInBand : 0);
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
  auto at = std::upper_bound(band.row.begin(), band.row.end(), entry.low,
                             [](int64_t low, const Entry& e) { return low < e.low; });
  at = band.row.insert(at, entry);
  for (auto e = at; e != band.row.end(); ++e) {
    slots_[e->slot].place = static_cast<uint32_t>(e - band.row.begin());
  }
}

uint32_t PlacedIndex::add(const BoxGeometry& box) {
  const uint32_t rank = static_cast<uint32_t>(placed_.size());
  const auto first_slot = static_cast<uint32_t>(slots_.size());
  for (int64_t b = (box.y >> band_shift_); b <= (box.bottom >> band_shift_); ++b) {
    auto [it, added] = band_slot_.try_emplace(b, static_cast<uint32_t>(bands_.size()));
    if (added) bands_.emplace_back().number = b;
    slots_.push_back({it->second, 0});
  }
  placed_.push_back({box, first_slot, static_cast<uint32_t>(slots_.size())});
  for (uint32_t k = first_slot; k < slots_.size(); ++k) add_to_band(rank, k);
  return rank;
}

void PlacedIndex::move(uint32_t rank, int64_t x) {
  Placed& placed = placed_[rank];
  BoxGeometry& box = placed.box;
  box.x = x;
  for (uint32_t k = placed.slots_begin; k < placed.slots_end; ++k) {
    Band& band = bands_[slots_[k].band];
    uint32_t p = slots_[k].place;
    if ((p & kInWideList) != 0) {
      set_span(band.wide[p & ~kInWideList], box);
      continue;
    }
    // The entry steps past its neighbours until the row is in order again;
    // a push mostly passes none.
    Entry* row = band.row.data();
    const auto n = static_cast<uint32_t>(band.row.size());
    set_span(row[p], box);
    const int64_t low = row[p].low;
    if (p + 1 < n && row[p + 1].low < low) {
      do {
        std::swap(row[p], row[p + 1]);
        slots_[row[p].slot].place = p;
        ++p;
      } while (p + 1 < n && row[p + 1].low < low);
      slots_[k].place = p;
    } else if (p > 0 && row[p - 1].low > low) {
      do {
        std::swap(row[p], row[p - 1]);
        slots_[row[p].slot].place = p;
        --p;
      } while (p > 0 && row[p - 1].low > low);
      slots_[k].place = p;
    }
  }
}

void PlacedIndex::conflicts_after(uint32_t a, uint32_t after, std::vector<uint32_t>* out) const {
  const Placed& placed_a = placed_[a];
  const BoxGeometry& box_a = placed_a.box;
  const int64_t la = box_a.x - kZoneMargin;
  const int64_t ra = box_a.right() + kZoneMargin;
  const uint32_t low = after == kNoBox ? 0 : after + 1;
  // Every rank read is written to `found` and kept only when it passes, so
  // that the loops have no branch whose outcome is hard to predict; found
  // always has room for one more, and goes to out when it is full.
  uint32_t found[kAnswerRoom];
  size_t n = 0;
  const size_t start = out->size();
  auto keep = [&](uint32_t rank, bool passes) {
    found[n] = rank;
    n += passes & (rank >= low);
    if (n == kAnswerRoom) {
      out->insert(out->end(), found, found + n);
      n = 0;
    }
  };
  for (uint32_t k = placed_a.slots_begin; k < placed_a.slots_end; ++k) {
    const Band& band = bands_[slots_[k].band];
    const uint32_t p = slots_[k].place;
    const bool a_wide = (p & kInWideList) != 0;
    const Entry* row = band.row.data();
    const Entry& own = a_wide ? band.wide[p & ~kInWideList] : row[p];
    const uint32_t a_top = own.extent & kExtentBits;
    const uint32_t a_bottom = (own.extent >> 16) & kExtentBits;
    // Past a's first band, only the boxes that start in the band.
    const uint32_t need = k == placed_a.slots_begin ? 0 : kStartsInBand;
    auto meets = [&](const Entry& e) {
      return ((e.extent & kExtentBits) <= a_bottom) & (((e.extent >> 16) & kExtentBits) >= a_top) &
             ((e.extent & need) == need);
    };
    for (const Entry& e : band.wide) {
      keep(e.rank, meets(e) & (e.low <= ra) & (e.high >= la) & (e.rank != a));
    }
    // To the right of a's place, every box up to the zone's end is in
    // conflict side by side (its x is at least a's); to the left, those that
    // reach the zone's start.
    const auto size = static_cast<int64_t>(band.row.size());
    int64_t right_from = static_cast<int64_t>(p) + 1;
    int64_t left_from = static_cast<int64_t>(p) - 1;
    if (a_wide) {
      right_from = std::lower_bound(band.row.begin(), band.row.end(), own.low,
                                    [](const Entry& e, int64_t v) { return e.low < v; }) -
                   band.row.begin();
      left_from = right_from - 1;
    }
    for (int64_t i = right_from; i < size && row[i].low <= ra; ++i) {
      keep(row[i].rank, meets(row[i]));
    }
    const int64_t reach = la - band.widest;
    for (int64_t i = left_from; i >= 0 && row[i].low >= reach; --i) {
      keep(row[i].rank, meets(row[i]) & (row[i].high >= la));
    }
  }
  out->insert(out->end(), found, found + n);
  if (out->size() - start > 1) sort_ranks(out->data() + start, out->data() + out->size());
}

}  // namespace protodiag
