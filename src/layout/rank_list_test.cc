#include "layout/rank_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace protodiag {
namespace {

// Room made far past the capacity keeps what was there; ranks written in the
// room past what extend() is told are not part of the list.
TEST(RankList, KeepsItsRanksAcrossGrowthAndEndsWhereToldTo) {
  RankList list{3, 1};
  for (uint32_t round = 0; round < 5; ++round) {
    uint32_t* room = list.room_for(1000 << round);
    const size_t before = list.size();
    for (uint32_t i = 0; i < 10; ++i) room[i] = static_cast<uint32_t>(before) + i;
    list.extend(7);
  }
  std::vector<uint32_t> expected{3, 1};
  for (uint32_t round = 0; round < 5; ++round) {
    const auto before = static_cast<uint32_t>(expected.size());
    for (uint32_t i = 0; i < 7; ++i) expected.push_back(before + i);
  }
  EXPECT_EQ(list.to_vector(), expected);
  list.truncate(2);
  list.push_back(9);
  EXPECT_EQ(list.to_vector(), (std::vector<uint32_t>{3, 1, 9}));
}

}  // namespace
}  // namespace protodiag
