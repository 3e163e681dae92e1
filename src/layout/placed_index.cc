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
  boxes_.reserve(expected_boxes);
  band_offsets_.reserve(expected_boxes + 1);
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
  const BoxGeometry& box = boxes_[rank];
  Band& band = bands_[band_list_[slot]];
  const Entry entry{box.x, box.right(), rank, extent_in(box, band_list_[slot]), slot};
  if (box.width > wide_width_) {
    place_[slot] = kInWideList | static_cast<uint32_t>(band.wide.size());
    band.wide.push_back(entry);
    return;
  }
  band.widest = std::max(band.widest, box.width);
  auto at = std::upper_bound(band.row.begin(), band.row.end(), box.x,
                             [](int64_t x, const Entry& e) { return x < e.x; });
  at = band.row.insert(at, entry);
  for (auto e = at; e != band.row.end(); ++e) {
    place_[e->slot] = static_cast<uint32_t>(e - band.row.begin());
  }
}

uint32_t PlacedIndex::add(const BoxGeometry& box) {
  const uint32_t rank = static_cast<uint32_t>(boxes_.size());
  boxes_.push_back(box);
  const auto first_slot = static_cast<uint32_t>(band_list_.size());
  for (int64_t b = (box.y >> band_shift_); b <= (box.bottom >> band_shift_); ++b) {
    auto [it, added] = band_slot_.try_emplace(b, static_cast<uint32_t>(bands_.size()));
    if (added) bands_.emplace_back().number = b;
    band_list_.push_back(it->second);
    place_.push_back(0);
  }
  band_offsets_.push_back(static_cast<uint32_t>(band_list_.size()));
  for (uint32_t k = first_slot; k < band_list_.size(); ++k) add_to_band(rank, k);
  return rank;
}

void PlacedIndex::move(uint32_t rank, int64_t x) {
  BoxGeometry& box = boxes_[rank];
  box.x = x;
  const int64_t right = box.right();
  for (uint32_t k = band_offsets_[rank]; k < band_offsets_[rank + 1]; ++k) {
    Band& band = bands_[band_list_[k]];
    uint32_t p = place_[k];
    if ((p & kInWideList) != 0) {
      Entry& e = band.wide[p & ~kInWideList];
      e.x = x;
      e.right = right;
      continue;
    }
    // The entry steps past its neighbours until the row is in order again;
    // a push mostly passes none or one.
    Entry* row = band.row.data();
    const auto n = static_cast<uint32_t>(band.row.size());
    row[p].x = x;
    row[p].right = right;
    while (p + 1 < n && row[p + 1].x < x) {
      std::swap(row[p], row[p + 1]);
      place_[row[p].slot] = p;
      ++p;
    }
    while (p > 0 && row[p - 1].x > x) {
      std::swap(row[p], row[p - 1]);
      place_[row[p].slot] = p;
      --p;
    }
    place_[k] = p;
  }
}

void PlacedIndex::conflicts_after(uint32_t a, uint32_t after, std::vector<uint32_t>* out) const {
  const BoxGeometry& box_a = boxes_[a];
  const int64_t la = box_a.x - kZoneMargin;
  const int64_t ra = box_a.right() + kZoneMargin;
  const uint32_t low = after == kNoBox ? 0 : after + 1;
  // Every rank read is written at the end of out and kept only when it
  // passes, so that the loops have no branch whose outcome is hard to
  // predict; out always has room for one more.
  const size_t start = out->size();
  size_t n = start;
  size_t room = start + kAnswerRoom;
  out->resize(room);
  uint32_t* found = out->data();
  const uint32_t bands_begin = band_offsets_[a];
  const uint32_t bands_end = band_offsets_[a + 1];
  for (uint32_t k = bands_begin; k < bands_end; ++k) {
    const Band& band = bands_[band_list_[k]];
    const uint32_t own = extent_in(box_a, band_list_[k]);
    const uint32_t a_top = own & kExtentBits;
    const uint32_t a_bottom = (own >> 16) & kExtentBits;
    // Past a's first band, only the boxes that start in the band.
    const uint32_t need = k == bands_begin ? 0 : kStartsInBand;
    auto test = [&](const Entry& e) {
      // A box b is in conflict with the zone [la, ra] exactly when its x and
      // right edge, each moved a pixel inwards unless b is 0 wide, reach it.
      const int64_t inward = e.right > e.x ? 1 : 0;
      const bool meets = ((e.extent & kExtentBits) <= a_bottom) &
                         (((e.extent >> 16) & kExtentBits) >= a_top) & ((e.extent & need) == need);
      const bool conflict = (e.x + inward <= ra) & (e.right - inward >= la);
      found[n] = e.rank;
      n += meets & conflict & (e.rank >= low) & (e.rank != a);
      if (n == room) {
        room *= 2;
        out->resize(room);
        found = out->data();
      }
    };
    for (const Entry& e : band.wide) test(e);
    const Entry* row = band.row.data();
    const auto size = static_cast<int64_t>(band.row.size());
    int64_t right_from = static_cast<int64_t>(place_[k]) + 1;
    if ((place_[k] & kInWideList) != 0) {
      right_from = std::lower_bound(band.row.begin(), band.row.end(), box_a.x,
                                    [](const Entry& e, int64_t x) { return e.x < x; }) -
                   band.row.begin();
    }
    for (int64_t i = right_from; i < size && row[i].x <= ra; ++i) test(row[i]);
    const int64_t reach = la - band.widest;
    const int64_t left_from = (place_[k] & kInWideList) != 0 ? right_from - 1 : right_from - 2;
    for (int64_t i = left_from; i >= 0 && row[i].x >= reach; --i) test(row[i]);
  }
  out->resize(n);
  if (n - start > 1) sort_ranks(out->data() + start, out->data() + n);
}

}  // namespace protodiag
