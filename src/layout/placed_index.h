// The geometry of the placed boxes, in placement order, with a spatial index
// that finds the boxes a box is in side-by-side conflict with.
//
// Boxes are known by their rank: their position in the placement order, which
// is their position in SVG_CREATOR::rectangles. Only x changes after a box is
// added.
#ifndef PROTODIAG_LAYOUT_PLACED_INDEX_H_
#define PROTODIAG_LAYOUT_PLACED_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/rank_list.h"

namespace protodiag {

inline constexpr int64_t kZoneMargin = 20;  // side-by-side clearance, pixels
inline constexpr uint32_t kNoBox = UINT32_MAX;

// A placed box in pixels; the vertical extent runs from y to bottom, both
// included.
struct BoxGeometry {
  int64_t x = 0;
  int64_t width = 0;
  int64_t y = 0;
  int64_t bottom = 0;

  int64_t right() const { return x + width; }
};

// How box b stands against the zone of box a (a widened by kZoneMargin on
// each side), in the order the cases are tried.
enum class Conflict {
  kNone,
  kStartsInside,  // b's x lies in the zone
  kEndsInside,    // b's right edge lies in the zone
  kSpans,         // b covers the whole zone
};

inline bool extents_meet(const BoxGeometry& a, const BoxGeometry& b) {
  return b.y <= a.bottom && a.y <= b.bottom;
}

// Side by side only; the caller checks the vertical extents.
inline Conflict conflict_between(const BoxGeometry& a, const BoxGeometry& b) {
  const int64_t la = a.x - kZoneMargin;
  const int64_t ra = a.right() + kZoneMargin;
  const int64_t rb = b.right();
  if (la <= b.x && b.x < ra) return Conflict::kStartsInside;
  if (la < rb && rb <= ra) return Conflict::kEndsInside;
  if (b.x <= la && rb >= ra) return Conflict::kSpans;
  return Conflict::kNone;
}

// Boxes are filed by horizontal bands of a fixed height (a box is in every
// band its vertical extent touches). Each band keeps its boxes in a row sorted
// by right edge, so that a query reads a's neighbours on either side in one
// array, from a's own place: leftwards to the first box that ends before the
// zone (all those it passes reach into the zone), rightwards to where the
// right edges pass the zone's end by more than the widest box of the row
// (those it passes are in conflict when they start within the zone). Boxes
// much wider than the typical one sit in a short list of their own per band,
// read whole, so that one wide box does not lengthen every query.
//
// Two boxes that meet share the bands from the lower of their tops down; a
// pair is counted in the first of these only, so the answers need no
// deduplication, only an order.
class PlacedIndex {
 public:
  // typical_width and band_height (pixels; the bands rounded up to a power
  // of two, at most kMaxBandHeight) tune the index; any values give the
  // same answers, the typical box's width and height make it fast. Boxes
  // wider than kWideFactor times typical_width go to the wide lists.
  PlacedIndex(int64_t typical_width, int64_t band_height);

  static constexpr int64_t kMaxBandHeight = int64_t{1} << 15;
  static constexpr int64_t kWideFactor = 4;

  // Adds a box at the end of the placement order and returns its rank.
  // Precondition: x >= 0 and y >= 0.
  uint32_t add(const BoxGeometry& box);
  // Precondition: x >= 0.
  inline void move(uint32_t rank, int64_t x);

  BoxGeometry box(uint32_t rank) const {
    const Placed& p = placed_[rank];
    return {p.x, p.width, extents_[rank].y, extents_[rank].bottom};
  }
  int64_t x(uint32_t rank) const { return placed_[rank].x; }
  int64_t width(uint32_t rank) const { return placed_[rank].width; }
  size_t size() const { return placed_.size(); }

  // Appends to out, in increasing order, the rank above `after` (kNoBox for
  // "from the start") of every box other than `a` whose vertical extent
  // meets a's and which is in conflict with a's zone.
  inline void conflicts_after(uint32_t a, uint32_t after, RankList* out) const;

  // move(rank, x), then conflicts_after(rank, kNoBox, out): the list a push
  // makes for the box it moved, without looking the box up again. Returns
  // the number of ranks appended.
  inline size_t move_and_list(uint32_t rank, int64_t x, RankList* out);

  // Appends, in increasing order, the rank of every box other than `a`
  // whose vertical extent meets a's and which is in conflict with the zone
  // [la, ra] in place of a's own (see conflicts_after). Returns how many.
  // Precondition: la <= a's right edge <= ra.
  inline size_t list_zone(uint32_t a, int64_t la, int64_t ra, RankList* out) const;
  // Whether some box is 0 wide.
  bool any_zero_width() const { return any_zero_width_; }
  int64_t least_width() const { return least_width_; }

  // Whether box b meets box a's extent and is in conflict with a's zone.
  bool in_conflict(uint32_t a, uint32_t b) const {
    const BoxGeometry box_a = box(a);
    const BoxGeometry box_b = box(b);
    return extents_meet(box_a, box_b) && conflict_between(box_a, box_b) != Conflict::kNone;
  }

 private:
  // One box in one band. low and high are the box's x and right edge, each
  // moved a pixel inwards unless the box is 0 wide: a box is in conflict
  // with a zone [l, r] exactly when low <= r and high >= l. extent is the
  // box's vertical extent cut to the band, from the band's top, top | bottom
  // << 16 (the band is at most 2^15 pixels high, so the top bit of each half
  // is free); kStartsElsewhere is set when the box's own y lies in an earlier
  // band, so that a test of the top against a bound below 2^15 with the bit
  // kept fails for such a box.
  struct Entry {
    int64_t low;
    int64_t high;
    uint32_t rank;
    uint32_t extent;
  };
  static constexpr uint32_t kStartsElsewhere = 0x8000;
  static constexpr uint32_t kExtentBits = 0x7fff;
  // In Slot::place: the entry is in the band's wide list, at the position in
  // the other bits.
  static constexpr uint32_t kInWideList = 0x80000000;

  static void set_span(Entry& e, const BoxGeometry& box) {
    const int64_t inward = box.width > 0 ? 1 : 0;
    e.low = box.x + inward;
    e.high = box.right() - inward;
  }

  // A band's row begins and ends with kRowEnds entries that stop every walk
  // and every step of an entry (right edges below and above any box's), so
  // that neither checks a bound, and a wave's walk reads the first few
  // entries on either side whatever they are.
  struct Band {
    int64_t number = 0;       // y >> band_shift_ for the band's pixels
    std::vector<Entry> row;   // by high; equal highs in no order
    int64_t widest = 0;       // the widest box of the row
    std::vector<Entry> wide;  // in the order they came
  };
  static Band new_band(int64_t number);
  static constexpr int kRowEnds = 4;

  uint32_t extent_in(const BoxGeometry& box, uint32_t band) const;
  void add_to_band(const BoxGeometry& box, uint32_t rank, uint32_t band_at);

  int band_shift_;      // bands are 2^band_shift_ pixels high
  int64_t wide_width_;  // wider boxes go to the wide lists
  // A box in one band: the band's position in bands_, and the entry's place
  // in the band's row (or wide list).
  struct Slot {
    uint32_t band;
    uint32_t place;
  };
  // What a push reads and writes of a placed box, in 32 bytes: its x and
  // width, the slot of its first band, and slots_[more_begin, more_end), one
  // per further band it is in, in y order. Its vertical extent, which does
  // not change, is in extents_.
  struct Placed {
    int64_t x;
    int64_t width;
    Slot first;
    uint32_t more_begin;
    uint32_t more_end;
  };
  struct Extent {
    int64_t y;
    int64_t bottom;
  };
  // The slot of box `rank` in the band at bands_[band_at].
  Slot& slot_in(uint32_t rank, uint32_t band_at) {
    Placed& p = placed_[rank];
    if (p.first.band == band_at) return p.first;
    const int64_t below_first = bands_[band_at].number - bands_[p.first.band].number;
    return slots_[p.more_begin + static_cast<uint32_t>(below_first - 1)];
  }
  void place_in_band(Slot& slot, const Entry& moved);
  void place(Placed& placed, int64_t x);
  void step_into_order(Band& band, Slot& slot);
  size_t move_and_list_with_wide(uint32_t rank, int64_t x, RankList* out);
  void move_with_wide(uint32_t rank, int64_t x);
  // Sets the x of a box with no wide box in the index, in its record and
  // its rows.
  void place_in_rows(Placed& placed, int64_t x);
  // The row-only forms of place_in_band and list_band, which they use for
  // an entry in a row; the push takes them directly when no box is wide.
  void place_in_row(Slot& slot, int64_t low, int64_t high);
  template <uint32_t kTopBits, bool kFromStart, bool kStores = false>
  uint32_t* walk_from(const Slot& slot, int64_t la, int64_t ra, uint32_t low, uint32_t* out) const;
  // The boxes in conflict with the zone [la, ra] of the box `placed`, as
  // conflicts_after says; la and ra are the box's own zone but for
  // list_zone.
  template <bool kFromStart, bool kStores = false>
  size_t list_rows(const Placed& placed, int64_t la, int64_t ra, uint32_t low, RankList* out) const;
  // Sorts the ranks a question found; returns how many there are.
  static size_t put_in_order(uint32_t* begin, uint32_t* end);
  static void sort_ranks(uint32_t* begin, uint32_t* end);
  template <uint32_t kTopBits, bool kFromStart, bool kStores = false>
  static uint32_t* walk_row(const Placed* placed, const Entry* left, const Entry* right,
                            const Entry& own, int64_t widest, int64_t la, int64_t ra, uint32_t low,
                            uint32_t* out);
  template <bool kFirstBand, bool kFromStart>
  uint32_t* list_band_with_wide(const Slot& slot, uint32_t a, int64_t la, int64_t ra, uint32_t low,
                                uint32_t* out) const;
  template <bool kFirstBand, bool kFromStart>
  uint32_t* list_band(const Slot& slot, uint32_t a, int64_t la, int64_t ra, uint32_t low,
                      uint32_t* out) const;
  template <bool kFromStart>
  size_t list(const Placed& placed, uint32_t rank, int64_t la, int64_t ra, uint32_t low,
              RankList* out) const;
  static int64_t zone_start(const Placed& placed) { return placed.x - kZoneMargin; }
  static int64_t zone_end(const Placed& placed) { return placed.x + placed.width + kZoneMargin; }

  std::vector<Placed> placed_;   // by rank
  std::vector<Extent> extents_;  // by rank
  std::vector<Slot> slots_;
  std::unordered_map<int64_t, uint32_t> band_slot_;  // band number -> slot
  std::vector<Band> bands_;
  bool any_wide_ = false;  // whether a wide list holds a box
  bool any_zero_width_ = false;
  int64_t least_width_ = INT64_MAX;
  // Entries in all the bands: the most ranks one question can find, since
  // it finds each other box in one band only.
  size_t entries_ = 0;
};

// What follows is the push's path, defined here so that the adjusting loop,
// which makes hundreds of millions of pushes on large trees, holds it whole.

// Appends the ranks of at least `low` (any, when kFromStart) of the boxes
// of a band's row that are in conflict with the zone [la, ra] of a box a
// whose place in the row, or the place it would have there, lies between
// `left` and `right`, and which meet a (whose entry is `own`) in the
// band (kTopBits: past a's first band, only the boxes that start in the
// band count, so that each pair is counted once).
//
// kStores: the walk stores the rank of every box it passes and keeps
// those that count, where a test per box would go either way as often as
// not (the short walks of a wave, among boxes of many sizes and heights).
// Otherwise a test per box, which predicts well in long runs (a row of
// siblings), and the walk starts fetching the record in `placed` of each
// box found, which the push reads next.
template <uint32_t kTopBits, bool kFromStart, bool kStores>
inline uint32_t* PlacedIndex::walk_row(const Placed* placed, const Entry* left, const Entry* right,
                                       const Entry& own, int64_t widest, int64_t la, int64_t ra,
                                       uint32_t low, uint32_t* out) {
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
  if constexpr (kStores) {
    // The walks are mostly short, and where they stop would mostly be
    // guessed wrong: the first entries are read whatever they hold (past
    // where a walk stops, none counts), and a loop goes on from there.
    constexpr int kLeft = 2;
    constexpr int kRight = kRowEnds;
    for (int k = 0; k < kLeft; ++k) {
      const Entry& e = left[-k];
      *out = e.rank;
      out += (e.high >= la) & counts(e);
    }
    for (const Entry* e = left - kLeft; e[1].high >= la && e->high >= la; --e) {
      *out = e->rank;
      out += counts(*e);
    }
    const int64_t reach = ra + widest;
    for (int k = 0; k < kRight; ++k) {
      const Entry& e = right[k];
      *out = e.rank;
      out += (e.high <= reach) & (e.low <= ra) & counts(e);
    }
    for (const Entry* e = right + kRight; e[-1].high <= reach && e->high <= reach; ++e) {
      *out = e->rank;
      out += (e->low <= ra) & counts(*e);
    }
    return out;
  }
  for (const Entry* e = left; e->high >= la; --e) {
    if (counts(*e)) {
      __builtin_prefetch(placed + e->rank);
      *out++ = e->rank;
    }
  }
  const int64_t reach = ra + widest;
  for (const Entry* e = right; e->high <= reach; ++e) {
    if ((e->low <= ra) && counts(*e)) {
      __builtin_prefetch(placed + e->rank);
      *out++ = e->rank;
    }
  }
  return out;
}

[[gnu::always_inline]] inline void PlacedIndex::place_in_rows(Placed& placed, int64_t x) {
  placed.x = x;
  const int64_t inward = placed.width > 0 ? 1 : 0;
  const int64_t low = x + inward;
  const int64_t high = x + placed.width - inward;
  place_in_row(placed.first, low, high);
  for (uint32_t k = placed.more_begin; k < placed.more_end; ++k) {
    place_in_row(slots_[k], low, high);
  }
}

// Indexes with no wide box, which are most, take the row-only forms.
[[gnu::always_inline]] inline size_t PlacedIndex::move_and_list(uint32_t rank, int64_t x,
                                                                RankList* out) {
  if (any_wide_) return move_and_list_with_wide(rank, x, out);
  Placed& placed = placed_[rank];
  place_in_rows(placed, x);
  return list_rows<true>(placed, zone_start(placed), zone_end(placed), 0, out);
}

inline void PlacedIndex::move(uint32_t rank, int64_t x) {
  if (any_wide_) {
    move_with_wide(rank, x);
    return;
  }
  place_in_rows(placed_[rank], x);
}

inline size_t PlacedIndex::list_zone(uint32_t a, int64_t la, int64_t ra, RankList* out) const {
  if (any_wide_) return list<true>(placed_[a], a, la, ra, 0, out);
  return list_rows<true, true>(placed_[a], la, ra, 0, out);
}

inline void PlacedIndex::conflicts_after(uint32_t a, uint32_t after, RankList* out) const {
  const uint32_t low = after == kNoBox ? 0 : after + 1;
  const Placed& placed = placed_[a];
  if (any_wide_) {
    list<false>(placed, a, zone_start(placed), zone_end(placed), low, out);
    return;
  }
  list_rows<false>(placed, zone_start(placed), zone_end(placed), low, out);
}

template <bool kFromStart, bool kStores>
inline size_t PlacedIndex::list_rows(const Placed& placed, int64_t la, int64_t ra, uint32_t low,
                                     RankList* out) const {
  uint32_t* const start = out->room_for(entries_);
  uint32_t* end = walk_from<kExtentBits, kFromStart, kStores>(placed.first, la, ra, low, start);
  for (uint32_t k = placed.more_begin; k < placed.more_end; ++k) {
    end =
        walk_from<kExtentBits | kStartsElsewhere, kFromStart, kStores>(slots_[k], la, ra, low, end);
  }
  out->extend(static_cast<size_t>(end - start));
  return put_in_order(start, end);
}

inline size_t PlacedIndex::put_in_order(uint32_t* begin, uint32_t* end) {
  const auto found = static_cast<size_t>(end - begin);
  if (found == 2) {
    const uint32_t first = begin[0];
    const uint32_t second = begin[1];
    begin[0] = std::min(first, second);
    begin[1] = std::max(first, second);
  } else if (found > 2) {
    sort_ranks(begin, end);
  }
  return found;
}

inline void PlacedIndex::place_in_row(Slot& slot, int64_t low, int64_t high) {
  Band& band = bands_[slot.band];
  Entry* row = band.row.data();
  const uint32_t p = slot.place;
  row[p].low = low;
  row[p].high = high;
  if (row[p + 1].high < high || row[p - 1].high > high) step_into_order(band, slot);
}

template <uint32_t kTopBits, bool kFromStart, bool kStores>
inline uint32_t* PlacedIndex::walk_from(const Slot& slot, int64_t la, int64_t ra, uint32_t low,
                                        uint32_t* out) const {
  const Band& band = bands_[slot.band];
  const Entry* own = band.row.data() + slot.place;
  return walk_row<kTopBits, kFromStart, kStores>(placed_.data(), own - 1, own + 1, *own,
                                                 band.widest, la, ra, low, out);
}

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACED_INDEX_H_
