// The geometry of the placed boxes, in placement order, with a spatial index
// that finds the boxes a box is in side-by-side conflict with.
//
// Boxes are known by their rank: their position in the placement order, which
// is their position in SVG_CREATOR::rectangles. Only x changes after a box is
// added.
#ifndef PROTODIAG_LAYOUT_PLACED_INDEX_H_
#define PROTODIAG_LAYOUT_PLACED_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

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
// by x, so that a query reads a's neighbours on either side in one array,
// from a's own place, and stops where the row's x passes the zone (on the
// left, the zone less the widest box of the row): the boxes it reads to the
// right are all in conflict side by side, those to the left when they reach
// the zone. Boxes much wider than the
// typical one sit in a short list of their own per band, read whole, so that
// one wide box does not lengthen every query.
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
  void move(uint32_t rank, int64_t x);

  const BoxGeometry& box(uint32_t rank) const { return placed_[rank].box; }
  size_t size() const { return placed_.size(); }

  // Appends to out, in increasing order, the rank above `after` (kNoBox for
  // "from the start") of every box other than `a` whose vertical extent
  // meets a's and which is in conflict with a's zone.
  void conflicts_after(uint32_t a, uint32_t after, std::vector<uint32_t>* out) const;

  // move(rank, x), then conflicts_after(rank, kNoBox, out): the list a push
  // makes for the box it moved, without looking the box up again. Returns
  // the number of ranks appended.
  size_t move_and_list(uint32_t rank, int64_t x, std::vector<uint32_t>* out);

  // Whether box b meets box a's extent and is in conflict with a's zone.
  bool in_conflict(uint32_t a, uint32_t b) const {
    return extents_meet(box(a), box(b)) && conflict_between(box(a), box(b)) != Conflict::kNone;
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
  // slot is the box's entry in slots_, which finds the entry again.
  struct Entry {
    int64_t low;
    int64_t high;
    uint32_t rank;
    uint32_t extent;
    uint32_t slot;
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

  // A band's row begins and ends with an entry that stops every walk and
  // every step of an entry (lows below and above any box's), so that neither
  // checks a bound.
  struct Band {
    int64_t number = 0;       // y >> band_shift_ for the band's pixels
    std::vector<Entry> row;   // by low; equal lows in no order
    int64_t widest = 0;       // the widest box of the row
    std::vector<Entry> wide;  // in the order they came
  };
  static Band new_band(int64_t number);

  uint32_t extent_in(const BoxGeometry& box, uint32_t band) const;
  void add_to_band(uint32_t rank, uint32_t slot);

  int band_shift_;      // bands are 2^band_shift_ pixels high
  int64_t wide_width_;  // wider boxes go to the wide lists
  // A placed box and its slots: slots_[slots_begin, slots_end), one per
  // band it is in, in y order.
  struct Placed {
    BoxGeometry box;
    uint32_t slots_begin;
    uint32_t slots_end;
  };
  // A box in one band: the band's position in bands_, and the entry's place
  // in the band's row (or wide list).
  struct Slot {
    uint32_t band;
    uint32_t place;
  };
  void place_in_band(Slot& slot, const Entry& moved);
  void place(Placed& placed, int64_t x);
  template <uint32_t kTopBits, bool kFromStart>
  static void walk_row(const Entry* left, const Entry* right, const Entry& own, int64_t widest,
                       int64_t la, int64_t ra, uint32_t low, std::vector<uint32_t>* out);
  template <bool kFirstBand, bool kFromStart>
  void list_band_with_wide(const Slot& slot, uint32_t a, int64_t la, int64_t ra, uint32_t low,
                           std::vector<uint32_t>* out) const;
  template <bool kFirstBand, bool kFromStart>
  void list_band(const Slot& slot, uint32_t a, int64_t la, int64_t ra, uint32_t low,
                 std::vector<uint32_t>* out) const;
  template <bool kFromStart>
  size_t list(const Placed& placed, uint32_t rank, uint32_t low, std::vector<uint32_t>* out) const;

  std::vector<Placed> placed_;  // by rank
  std::vector<Slot> slots_;
  std::unordered_map<int64_t, uint32_t> band_slot_;  // band number -> slot
  std::vector<Band> bands_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_PLACED_INDEX_H_
