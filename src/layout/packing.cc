#include "layout/packing.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>

#include "layout/sweep_line.h"

namespace protodiag {
namespace {

// Ranks in sweep order: y ascending, the later placed first at equal y.
// When every y fits in 32 bits (every drawable diagram), y and the reversed
// rank are sorted as one 64-bit key, without reading the boxes again.
std::vector<uint32_t> sweep_order(const std::vector<PackedBox>& boxes) {
  const bool keys_fit = std::all_of(boxes.begin(), boxes.end(), [](const PackedBox& b) {
    return b.geometry.y >= 0 && b.geometry.y <= INT64_C(0xFFFFFFFF);
  });
  if (keys_fit) {
    std::vector<uint64_t> keys(boxes.size());
    for (uint32_t r = 0; r < boxes.size(); ++r) {
      keys[r] = static_cast<uint64_t>(boxes[r].geometry.y) << 32 | (UINT32_MAX - r);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<uint32_t> order(boxes.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      order[k] = UINT32_MAX - static_cast<uint32_t>(keys[k] & UINT32_MAX);
    }
    return order;
  }
  std::vector<uint32_t> order(boxes.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int64_t ya = boxes[a].geometry.y;
    const int64_t yb = boxes[b].geometry.y;
    return ya != yb ? ya < yb : a > b;
  });
  return order;
}

int64_t wanted_x(const PackedBox& box, const std::vector<uint32_t>& parent_ranks,
                 const std::vector<int64_t>& final_x) {
  if (box.at_cursor) return box.geometry.x;
  int64_t sum = 0;
  for (uint32_t k = box.parents_begin; k < box.parents_end; ++k) sum += final_x[parent_ranks[k]];
  // Every x is non-negative, so this division rounds down.
  return sum / box.parent_names;
}

}  // namespace

std::vector<int64_t> pack_boxes(const std::vector<PackedBox>& boxes,
                                const std::vector<uint32_t>& parent_ranks) {
  std::vector<int64_t> final_x(boxes.size(), 0);
  SweepLine line(boxes.size());
  // The boxes on the line by bottom edge, lowest first out.
  using Held = std::pair<int64_t, uint32_t>;
  std::priority_queue<Held, std::vector<Held>, std::greater<>> by_bottom;
  for (uint32_t rank : sweep_order(boxes)) {
    const BoxGeometry& box = boxes[rank].geometry;
    while (!by_bottom.empty() && by_bottom.top().first < box.y) {
      line.erase(by_bottom.top().second);
      by_bottom.pop();
    }
    const int64_t x = line.first_fit(wanted_x(boxes[rank], parent_ranks, final_x), box.width);
    final_x[rank] = x;
    line.insert(rank, x, box.width);
    by_bottom.emplace(box.bottom, rank);
  }
  return final_x;
}

}  // namespace protodiag
