// The order in which the routing looks at its candidate boxes: nearest first,
// as this selection sort arranges them:
//
//   for each place p from the first to the last but one:
//     best = distance at p
//     for each later place k: if distance at k < best, swap p and k, best = it
//
// The distances end up sorted, but equally near boxes do not keep their list
// order: which comes first depends on the swaps that nearer boxes caused
// ({3, 3', 2} gives 2, 3', 3). Running the sort costs the square of the
// list's length, and the lists of long arrows hold thousands of boxes, so the
// order of one distance's boxes is worked out directly instead.
//
// Why that works. Take a distance v. During the pass for place T (while
// boxes nearer than v remain), the places holding boxes nearer than v lose
// exactly their first one and keep all others, and the same holds for the
// places holding boxes at v or nearer. So, with s_0 < s_1 < ... the first
// places of the boxes nearer than v and u_0 < u_1 < ... those of the boxes at
// v or nearer: pass T moves the box at distance v from place u_T to place s_T
// when u_T < s_T (else u_T = s_T and no box at v moves). Once the m nearer
// boxes are placed, the boxes at v are placed in the order of their places
// u_m, u_m+1, ...
#ifndef PROTODIAG_ROUTING_SELECTION_ORDER_H_
#define PROTODIAG_ROUTING_SELECTION_ORDER_H_

#include <cstdint>
#include <vector>

namespace protodiag {

struct Candidate {
  uint64_t distance;
  uint32_t position;  // in the obstacle list
};

// Replaces *order by the indices into items of the candidates whose distance
// is `distance`, in the order in which the sort above places them.
void selection_order_of(const std::vector<Candidate>& items, uint64_t distance,
                        std::vector<uint32_t>* order);

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_SELECTION_ORDER_H_
