/*
 * Checks that selection_order_of, asked for one distance at a time, rebuilds the order of a full
 * exchange sort, ties included. One helper runs the sort on indices, the other joins the groups in
 * rising distance, and the two lists must be equal.
 */
#include "svg/selection_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace protodiag {
namespace {

// The sort as written, on indices.
std::vector<uint32_t> sorted_in_full(const std::vector<Candidate>& items) {
  std::vector<std::pair<uint64_t, uint32_t>> a;
  for (size_t i = 0; i < items.size(); ++i) a.push_back({items[i].distance, i});
  // Swapping at every smaller element, not once with the smallest, decides how ties come out, so
  // the loop must keep this form. Distances 3, 3, 2 swap positions 0 and 2 in the first pass and
  // give the order 2, 1, 0.
  for (size_t p = 0; p + 1 < a.size(); ++p) {
    uint64_t best = a[p].first;
    for (size_t k = p + 1; k < a.size(); ++k) {
      if (a[k].first < best) {
        std::swap(a[p], a[k]);
        best = a[p].first;
      }
    }
  }
  std::vector<uint32_t> out;
  out.reserve(a.size());
  for (const auto& [distance, index] : a) out.push_back(index);
  return out;
}

std::vector<uint32_t> by_distance_groups(const std::vector<Candidate>& items) {
  // The set yields each distinct distance once, in rising order.
  std::set<uint64_t> distances;
  for (const Candidate& c : items) distances.insert(c.distance);
  std::vector<uint32_t> out, group;
  for (uint64_t d : distances) {
    selection_order_of(items, d, &group);
    out.insert(out.end(), group.begin(), group.end());
  }
  return out;
}

TEST(SelectionOrder, SameOrderAsTheSortTiesIncluded) {
  uint64_t state = 12345;
  auto random = [&]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (uint64_t spread : {1, 2, 3, 5, 16, 1000}) {
    for (size_t length : {0, 1, 2, 3, 4, 7, 10, 31, 100, 400}) {
      for (int round = 0; round < 25; ++round) {
        std::vector<Candidate> items;
        for (size_t i = 0; i < length; ++i) {
          // Also runs of falling distances, the common shape of long arrows.
          const uint64_t d = round % 3 == 0 ? (length - i) / (1 + spread % 4) : random() % spread;
          // Indices start at 1000 so that they can't be mistaken for positions in items, which are
          // what the order holds.
          items.push_back({d, static_cast<uint32_t>(1000 + i)});
        }
        ASSERT_EQ(by_distance_groups(items), sorted_in_full(items)) << spread << " " << length;
      }
    }
  }
}

TEST(SelectionOrder, EqualDistancesCanComeOutOfListOrder) {
  const std::vector<Candidate> items = {{3, 7}, {3, 8}, {2, 9}};
  std::vector<uint32_t> order;
  selection_order_of(items, 3, &order);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 0}));
  selection_order_of(items, 2, &order);
  EXPECT_EQ(order, (std::vector<uint32_t>{2}));
  // No item lies at distance 5, so the earlier result must be cleared.
  selection_order_of(items, 5, &order);
  EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace protodiag
