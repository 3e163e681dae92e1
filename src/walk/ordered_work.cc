#include "walk/ordered_work.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "support/small_thread.h"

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
    for (size_t i = run * kItemsPerRun; i < end && !state.failed; ++i) {
      try {
        work_(i, worker);
      } catch (...) {
        // Done again on the calling thread alone, which throws it then.
        state.failed = true;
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

  // The item whose work threw in a done run.
  bool failed(size_t run, size_t* item) const {
    *item = state_[run].failed_item;
    return state_[run].failed;
  }

  void stop() { stopped_.store(true, std::memory_order_relaxed); }

 private:
  struct State {
    bool done = false;  // under mutex_
    bool failed = false;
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
  ~Helpers() { end(); }

  void start(unsigned count) {
    threads_.reset(new (std::nothrow) SmallThread[count]);
    if (!threads_) return;  // no helpers; the caller's thread does it all
    count_ = count;
    for (unsigned worker = 1; worker <= count; ++worker) {
      const bool started = threads_[worker - 1].start([this, worker] {
        while (runs_.work_one(worker)) {
        }
      });
      if (!started) return;  // fewer threads; the caller's does what is left
    }
  }

  // Stops the runs not begun and waits for the helpers to finish theirs.
  void end() {
    runs_.stop();
    for (unsigned i = 0; i < count_; ++i) threads_[i].join();
  }

 private:
  Runs& runs_;
  std::unique_ptr<SmallThread[]> threads_;
  unsigned count_ = 0;
};

// Where the calling thread goes on alone after the threads: from the
// item `first`, whose work is done again, or, when `retake`, whose taking
// failed and whose work is kept.
struct Resume {
  size_t first;
  bool retake = false;
};

// Takes the items as the threads work on them, until one is not to be
// taken (false) or all are (resume->first is then n), or until the work or
// the taking of one failed (resume says which). Every helper has ended on
// return.
bool take_from_threads(Runs& runs, size_t n, unsigned threads,
                       const std::function<bool(size_t item)>& take, Resume* resume) {
  *resume = {n};
  Helpers helpers(runs);
  helpers.start(static_cast<unsigned>(std::min<size_t>(threads - 1, runs.count() - 1)));
  for (size_t run = 0; run < runs.count(); ++run) {
    runs.wait_for(run);
    size_t failed_item = 0;
    const bool failed = runs.failed(run, &failed_item);
    const size_t end = failed ? failed_item : std::min(n, (run + 1) * kItemsPerRun);
    for (size_t i = run * kItemsPerRun; i < end; ++i) {
      bool more = false;
      try {
        more = take(i);
      } catch (...) {
        // Tried again alone: the memory the threads hold may be what it lacked.
        *resume = {i, true};
        return true;
      }
      if (!more) return false;
    }
    if (failed) {
      *resume = {failed_item};
      return true;
    }
  }
  return true;
}

}  // namespace

void work_in_order(size_t n, unsigned threads,
                   const std::function<void(size_t item, unsigned worker)>& work,
                   const std::function<bool(size_t item)>& take,
                   const std::function<void(size_t first)>& fall_back) {
  Resume resume{0};  // the calling thread works and takes alone from there
  if (threads > 1 && n > kItemsPerRun) {
    std::optional<Runs> runs;
    try {
      runs.emplace(n, work);
    } catch (const std::bad_alloc&) {
      // No room to share the items out: one thread does them all.
    }
    if (runs) {
      if (!take_from_threads(*runs, n, threads, take, &resume)) return;
      runs.reset();
      const size_t undone = resume.retake ? resume.first + 1 : resume.first;
      if (resume.first < n && fall_back) fall_back(undone);
      if (resume.retake) {
        if (!take(resume.first)) return;
        ++resume.first;
      }
    }
  }
  for (size_t i = resume.first; i < n; ++i) {
    work(i, 0);
    if (!take(i)) return;
  }
}

}  // namespace protodiag
