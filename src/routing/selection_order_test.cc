#include "routing/selection_order.h"

#include <gtest/gtest.h>

#include <cstddef>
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
          items.push_back({d, static_cast<uint32_t>(1000 + i)});
        }
        ASSERT_EQ(by_distance_groups(items), sorted_in_full(items)) << spread << " " << length;
      }
    }
  }
}

// The routing finds the candidates near the start first and works out the
// order of one distance from those as near or nearer: boxes farther away,
// wherever they stand in the list, must not change it.
TEST(SelectionOrder, FartherCandidatesDoNotChangeTheOrderOfADistance) {
  uint64_t state = 777;
  auto random = [&](uint64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % n;
  };
  for (int round = 0; round < 2000; ++round) {
    const uint64_t spread = 1 + random(6);
    std::vector<Candidate> near;
    const size_t length = random(30);
    for (size_t i = 0; i < length; ++i) {
      near.push_back({random(spread), static_cast<uint32_t>(i)});
    }
    const uint64_t distance = random(spread + 1);
    // The same candidates with farther ones put anywhere among them.
    std::vector<Candidate> all = near;
    const size_t farther = 1 + random(20);
    for (size_t k = 0; k < farther; ++k) {
      const Candidate far{distance + 1 + random(3), static_cast<uint32_t>(1000 + k)};
      all.insert(all.begin() + static_cast<std::ptrdiff_t>(random(all.size() + 1)), far);
    }
    std::vector<uint32_t> order_near, order_all;
    selection_order_of(near, distance, &order_near);
    selection_order_of(all, distance, &order_all);
    std::vector<uint32_t> boxes_near, boxes_all;
    for (uint32_t i : order_near) boxes_near.push_back(near[i].position);
    for (uint32_t i : order_all) boxes_all.push_back(all[i].position);
    ASSERT_EQ(boxes_near, boxes_all) << "round " << round;
    // And the sort as written agrees on the full list.
    std::vector<uint32_t> sorted;
    for (uint32_t i : sorted_in_full(all)) {
      if (all[i].distance == distance) sorted.push_back(all[i].position);
    }
    ASSERT_EQ(boxes_all, sorted) << "round " << round;
  }
}

TEST(SelectionOrder, EqualDistancesCanComeOutOfListOrder) {
  const std::vector<Candidate> items = {{3, 7}, {3, 8}, {2, 9}};
  std::vector<uint32_t> order;
  selection_order_of(items, 3, &order);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 0}));
  selection_order_of(items, 2, &order);
  EXPECT_EQ(order, (std::vector<uint32_t>{2}));
  selection_order_of(items, 5, &order);
  EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace protodiag
