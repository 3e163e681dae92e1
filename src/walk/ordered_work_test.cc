#include "walk/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace protodiag {
namespace {

// Every item is worked on once, by a worker index in range, and taken in
// order after its work, for any number of items and threads.
TEST(WorkInOrder, TakesEveryItemInOrderAfterItsWork) {
  for (size_t n : {0, 1, 15, 16, 17, 1000}) {
    for (unsigned threads : {1, 2, 8}) {
      SCOPED_TRACE(std::to_string(n) + " items, " + std::to_string(threads) + " threads");
      std::vector<std::atomic<int>> worked(n);
      std::vector<size_t> results(n, 0);
      std::vector<size_t> taken;
      std::atomic<bool> worker_in_range{true};
      work_in_order(
          n, threads,
          [&](size_t i, unsigned worker) {
            if (worker >= threads) worker_in_range = false;
            ++worked[i];
            results[i] = i * i;
          },
          [&](size_t i) {
            EXPECT_EQ(results[i], i * i);
            taken.push_back(i);
            return true;
          });
      EXPECT_TRUE(worker_in_range);
      ASSERT_EQ(taken.size(), n);
      for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(taken[i], i);
        EXPECT_EQ(worked[i], 1);
      }
    }
  }
}

// Stopping, or a failure of the work or of the taking, ends the call with
// every item before it taken and none after; the threads end with it.
TEST(WorkInOrder, StopsAtTheFirstItemThatSaysSo) {
  const struct {
    const char* label;
    size_t throwing_work;  // n when none
    size_t throwing_take;
    size_t stopping_take;
    size_t last_taken;  // n when none is
    bool throws;
  } cases[] = {
      {"stop", 5000, 5000, 1234, 1234, false},
      {"work throws", 777, 5000, 5000, 776, true},
      {"take throws", 5000, 2001, 5000, 2000, true},
      {"first item's work throws", 0, 5000, 5000, 5000, true},
  };
  const size_t n = 5000;
  for (unsigned threads : {1, 4}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.label) + ", threads " + std::to_string(threads));
      size_t last = n;
      auto call = [&] {
        work_in_order(
            n, threads,
            [&](size_t i, unsigned) {
              if (i == c.throwing_work) throw std::runtime_error("work");
            },
            [&](size_t i) {
              if (i == c.throwing_take) throw std::runtime_error("take");
              EXPECT_EQ(i, last == n ? 0 : last + 1);
              last = i;
              return i != c.stopping_take;
            });
      };
      if (c.throws) {
        EXPECT_THROW(call(), std::runtime_error);
      } else {
        call();
      }
      EXPECT_EQ(last, c.last_taken);
    }
  }
}

// A work that fails on a thread (for want of memory) is done again, with
// every item after it, on the calling thread alone, once the other threads
// have ended and fall_back has undone the work ahead: each item is taken
// once, in order, with the result one thread gives.
TEST(WorkInOrder, AFailureOnTheThreadsIsDoneAgainOnTheCallingThread) {
  const size_t n = 3000;
  for (size_t failing : {size_t{0}, size_t{17}, size_t{1500}, n - 1}) {
    for (unsigned threads : {2u, 4u, 8u}) {
      SCOPED_TRACE("item " + std::to_string(failing) + ", threads " + std::to_string(threads));
      const std::thread::id caller = std::this_thread::get_id();
      std::vector<std::atomic<int>> results(n);
      std::atomic<int> working{0};
      std::atomic<bool> failed{false};
      std::atomic<bool> alone{false};
      std::atomic<bool> alone_broken{false};
      std::vector<size_t> taken;
      std::vector<size_t> fall_backs;
      work_in_order(
          n, threads,
          [&](size_t i, unsigned worker) {
            ++working;
            const bool here = std::this_thread::get_id() == caller;
            if (alone && (!here || worker != 0)) alone_broken = true;
            // The first work of that item fails, on whichever thread does it.
            if (i == failing && !failed.exchange(true)) {
              --working;
              throw std::bad_alloc();
            }
            results[i] = static_cast<int>(i) + 1;
            --working;
          },
          [&](size_t i) {
            EXPECT_EQ(results[i], static_cast<int>(i) + 1);
            taken.push_back(i);
            return true;
          },
          [&](size_t first) {
            EXPECT_EQ(working, 0) << "a thread still works";
            fall_backs.push_back(first);
            for (size_t i = first; i < n; ++i) results[i] = 0;  // undone
            alone = true;
          });
      EXPECT_FALSE(alone_broken) << "work on another thread after the fall-back";
      ASSERT_EQ(taken.size(), n);
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(taken[i], i);
      EXPECT_TRUE(failed);
      EXPECT_EQ(fall_backs, std::vector<size_t>{failing});
    }
  }
}

// With one thread nothing is shared out, so nothing falls back: the
// failure is the call's.
TEST(WorkInOrder, OneThreadThrowsWithoutFallingBack) {
  bool fell_back = false;
  std::vector<size_t> taken;
  EXPECT_THROW(work_in_order(
                   100, 1,
                   [](size_t i, unsigned) {
                     if (i == 40) throw std::bad_alloc();
                   },
                   [&](size_t i) {
                     taken.push_back(i);
                     return true;
                   },
                   [&](size_t) { fell_back = true; }),
               std::bad_alloc);
  EXPECT_FALSE(fell_back);
  EXPECT_EQ(taken.size(), 40u);
}

}  // namespace
}  // namespace protodiag
