#include "routing/selection_order.h"

#include <cstddef>

namespace protodiag {

void selection_order_of(const std::vector<Candidate>& items, uint64_t distance,
                        std::vector<uint32_t>* order) {
  // The places holding a box at `distance` or nearer (u), the nearer ones
  // among them (s), and, for each place of u, which box at `distance` stands
  // there now (kNearer when a nearer box does).
  constexpr uint32_t kNearer = UINT32_MAX;
  std::vector<uint32_t> u, s, standing;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].distance > distance) continue;
    u.push_back(static_cast<uint32_t>(i));
    if (items[i].distance < distance) {
      s.push_back(static_cast<uint32_t>(i));
      standing.push_back(kNearer);
    } else {
      standing.push_back(static_cast<uint32_t>(i));
    }
  }
  // Pass t: if u_t < s_t, the box standing at u_t moves to s_t. s is a part
  // of u in the same order, so the index of s_t in u only grows.
  size_t at = 0;
  for (size_t t = 0; t < s.size(); ++t) {
    while (u[at] != s[t]) ++at;
    if (u[t] < s[t]) standing[at] = standing[t];
  }
  order->assign(standing.begin() + static_cast<std::ptrdiff_t>(s.size()), standing.end());
}

}  // namespace protodiag
