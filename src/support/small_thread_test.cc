#include "support/small_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace protodiag {
namespace {

TEST(SmallThread, RunsTheBodyOnAThreadOfItsOwnAndJoins) {
  std::atomic<bool> ran{false};
  std::thread::id where;
  SmallThread thread;
  EXPECT_FALSE(thread.started());
  ASSERT_TRUE(thread.start([&] {
    where = std::this_thread::get_id();
    ran = true;
  }));
  EXPECT_TRUE(thread.started());
  EXPECT_FALSE(thread.start([] {})) << "a second start";
  thread.join();
  EXPECT_FALSE(thread.started());
  EXPECT_TRUE(ran);
  EXPECT_NE(where, std::this_thread::get_id());
  thread.join();  // again: nothing
}

// The walk reads each file through a 64 KiB buffer on the stack.
TEST(SmallThread, StackHoldsTheReadBufferAndMore) {
  std::atomic<unsigned> sum{0};
  SmallThread thread;
  ASSERT_TRUE(thread.start([&] {
    char buffer[kSmallStackBytes / 2];
    std::memset(buffer, 1, sizeof buffer);
    unsigned s = 0;
    for (const char c : buffer) s += static_cast<unsigned char>(c);
    sum = s;
  }));
  thread.join();
  EXPECT_EQ(sum, kSmallStackBytes / 2);
}

TEST(SmallThread, ManyStartAndEndOneAfterAnother) {
  std::atomic<int> count{0};
  for (int i = 0; i < 200; ++i) {
    SmallThread thread;
    ASSERT_TRUE(thread.start([&] { ++count; }));
  }  // each joined as it goes out of scope
  EXPECT_EQ(count, 200);
}

}  // namespace
}  // namespace protodiag
