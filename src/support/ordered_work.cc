#include "support/ordered_work.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace protodiag {
namespace {

// Items are handed out in runs: one claim and one hand-over per run, and
// runs short enough that the threads finish together.
constexpr size_t kItemsPerRun = 16;

class Runs {
 public:
  Runs(size_t n, const std::function<void(size_t, unsigned)>& work)
      : n_(n), work_(work), state_((n + kItemsPerRun - 1) / kItemsPerRun) {}

  size_t count() const { return state_.size(); }

  // Claims the next run not begun and does its work; false when none is left.
  bool work_one(unsigned worker) {
    if (stopped_.load(std::memory_order_relaxed)) return false;
    const size_t run = next_.fetch_add(1, std::memory_order_relaxed);
    if (run >= state_.size()) return false;
    State& state = state_[run];
    const size_t end = std::min(n_, (run + 1) * kItemsPerRun);
    for (size_t i = run * kItemsPerRun; i < end && !state.failure; ++i) {
      try {
        work_(i, worker);
      } catch (...) {
        state.failure = std::current_exception();
        state.failed_item = i;
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    state.done = true;
    if (caller_waits_) run_done_.notify_one();
    return true;
  }

  // Works on runs not begun until `run` is done (the caller's thread).
  void wait_for(size_t run) {
    while (!is_done(run)) {
      if (work_one(0)) continue;
      std::unique_lock<std::mutex> lock(mutex_);
      caller_waits_ = true;
      run_done_.wait(lock, [&] { return state_[run].done; });
      caller_waits_ = false;
    }
  }

  // The item whose work threw in a done run, and what it threw.
  bool failed(size_t run, size_t* item, std::exception_ptr* failure) const {
    *item = state_[run].failed_item;
    *failure = state_[run].failure;
    return state_[run].failure != nullptr;
  }

  void stop() { stopped_.store(true, std::memory_order_relaxed); }

 private:
  struct State {
    bool done = false;  // under mutex_
    std::exception_ptr failure;
    size_t failed_item = 0;
  };
  bool is_done(size_t run) {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_[run].done;
  }

  const size_t n_;
  const std::function<void(size_t, unsigned)>& work_;
  std::vector<State> state_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable run_done_;
  bool caller_waits_ = false;
};

// Stops the runs not begun and ends the helper threads however the
// caller's loop ends, an exception included.
class Helpers {
 public:
  explicit Helpers(Runs& runs) : runs_(runs) {}
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;
  ~Helpers() {
    runs_.stop();
    for (std::thread& t : threads_) t.join();
  }

  void start(unsigned count) {
    for (unsigned worker = 1; worker <= count; ++worker) {
      try {
        threads_.emplace_back([this, worker] {
          while (runs_.work_one(worker)) {
          }
        });
      } catch (const std::system_error&) {
        return;  // fewer threads; the caller's does what is left
      }
    }
  }

 private:
  Runs& runs_;
  std::vector<std::thread> threads_;
};

}  // namespace

void work_in_order(size_t n, unsigned threads,
                   const std::function<void(size_t item, unsigned worker)>& work,
                   const std::function<bool(size_t item)>& take) {
  if (threads <= 1 || n <= kItemsPerRun) {
    for (size_t i = 0; i < n; ++i) {
      work(i, 0);
      if (!take(i)) return;
    }
    return;
  }
  Runs runs(n, work);
  Helpers helpers(runs);
  helpers.start(static_cast<unsigned>(std::min<size_t>(threads - 1, runs.count() - 1)));
  for (size_t run = 0; run < runs.count(); ++run) {
    runs.wait_for(run);
    size_t failed_item = 0;
    std::exception_ptr failure;
    const bool failed = runs.failed(run, &failed_item, &failure);
    const size_t end = failed ? failed_item : std::min(n, (run + 1) * kItemsPerRun);
    for (size_t i = run * kItemsPerRun; i < end; ++i) {
      if (!take(i)) return;
    }
    if (failed) std::rethrow_exception(failure);
  }
}

}  // namespace protodiag
