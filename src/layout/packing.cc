#include "layout/packing.h"

#include <algorithm>
#include <cstdint>

#include "layout/sweep_line.h"

namespace protodiag {
namespace {

// The indices of keys in key order, ascending; at equal keys the greater
// index first when later_first, else the smaller. Keys that all fit in 32
// bits (those of every drawable diagram) are sorted by digits, in time
// linear in their number.
std::vector<uint32_t> order_by(const std::vector<int64_t>& keys, bool later_first) {
  const auto n = static_cast<uint32_t>(keys.size());
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = later_first ? n - 1 - i : i;
  const bool narrow = std::all_of(keys.begin(), keys.end(),
                                  [](int64_t k) { return k >= 0 && k <= INT64_C(0xFFFFFFFF); });
  if (!narrow) {
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    return order;
  }
  // Key and index as one word; least significant digit of the key first.
  // Each pass is stable, so equal keys keep the order set above.
  constexpr int kDigitBits = 11;
  constexpr uint64_t kDigitMask = (1U << kDigitBits) - 1;
  std::vector<uint64_t> items(n);
  std::vector<uint64_t> spare(n);
  uint64_t all_bits = 0;
  for (uint32_t i = 0; i < n; ++i) {
    items[i] = static_cast<uint64_t>(keys[order[i]]) << 32 | order[i];
    all_bits |= items[i] >> 32;
  }
  for (int shift = 32; shift < 64 && (all_bits >> (shift - 32)) != 0; shift += kDigitBits) {
    std::vector<uint32_t> start(kDigitMask + 2, 0);
    for (uint64_t item : items) ++start[((item >> shift) & kDigitMask) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (uint64_t item : items) spare[start[(item >> shift) & kDigitMask]++] = item;
    items.swap(spare);
  }
  for (uint32_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(items[i]);
  return order;
}

// Ranks in sweep order: y ascending, the later placed first at equal y.
std::vector<uint32_t> sweep_order(const std::vector<PackedBox>& boxes) {
  std::vector<int64_t> y(boxes.size());
  for (size_t r = 0; r < boxes.size(); ++r) y[r] = boxes[r].geometry.y;
  return order_by(y, true);
}

// The boxes copied out in sweep order, each parent known by its place in
// that order. The sweep then reads the boxes forwards, and the x of a
// parent close above it from the part of its output just written; the
// copy's random reads are independent of each other and overlap, where
// the sweep's would each wait for the tree work before them.
struct Swept {
  std::vector<uint32_t> rank;     // by place in sweep order
  std::vector<PackedBox> boxes;   // parents_begin and parents_end into parents
  std::vector<uint32_t> parents;  // places in sweep order
};

Swept sweep_copy(const std::vector<PackedBox>& boxes, const std::vector<uint32_t>& parent_ranks) {
  Swept swept;
  swept.rank = sweep_order(boxes);
  std::vector<uint32_t> place(boxes.size());
  for (uint32_t k = 0; k < swept.rank.size(); ++k) place[swept.rank[k]] = k;
  swept.boxes.resize(boxes.size());
  swept.parents.reserve(parent_ranks.size());
  for (size_t k = 0; k < swept.rank.size(); ++k) {
    PackedBox& box = swept.boxes[k] = boxes[swept.rank[k]];
    const auto begin = static_cast<uint32_t>(swept.parents.size());
    for (uint32_t j = box.parents_begin; j < box.parents_end; ++j) {
      swept.parents.push_back(place[parent_ranks[j]]);
    }
    box.parents_begin = begin;
    box.parents_end = static_cast<uint32_t>(swept.parents.size());
  }
  return swept;
}

// x_at and parents by place in sweep order.
int64_t wanted_x(const PackedBox& box, const std::vector<uint32_t>& parents,
                 const std::vector<int64_t>& x_at) {
  if (box.at_cursor) return box.geometry.x;
  int64_t sum = 0;
  for (uint32_t k = box.parents_begin; k < box.parents_end; ++k) sum += x_at[parents[k]];
  // Every x is non-negative, so this division rounds down.
  return sum / box.parent_names;
}

}  // namespace

std::vector<int64_t> pack_boxes(const std::vector<PackedBox>& boxes,
                                const std::vector<uint32_t>& parent_ranks) {
  const Swept swept = sweep_copy(boxes, parent_ranks);
  const size_t n = swept.boxes.size();
  // A box leaves the line once the sweep has passed its bottom edge: the
  // boxes by bottom edge, and a pointer into them.
  std::vector<int64_t> bottom(n);
  for (size_t k = 0; k < n; ++k) bottom[k] = swept.boxes[k].geometry.bottom;
  const std::vector<uint32_t> by_bottom = order_by(bottom, false);
  size_t next_out = 0;
  std::vector<SweepLine::Handle> handle(n);
  std::vector<int64_t> x_at(n, 0);
  SweepLine line;
  for (size_t k = 0; k < n; ++k) {
    const BoxGeometry& box = swept.boxes[k].geometry;
    // Those boxes lie above this one (y <= bottom < box.y): placed already.
    for (; next_out < n && bottom[by_bottom[next_out]] < box.y; ++next_out) {
      line.erase(handle[by_bottom[next_out]]);
    }
    const SweepLine::Fit fit =
        line.first_fit(wanted_x(swept.boxes[k], swept.parents, x_at), box.width);
    x_at[k] = fit.x;
    handle[k] = line.insert(fit, box.width);
  }
  std::vector<int64_t> final_x(n);
  for (size_t k = 0; k < n; ++k) final_x[swept.rank[k]] = x_at[k];
  return final_x;
}

}  // namespace protodiag
