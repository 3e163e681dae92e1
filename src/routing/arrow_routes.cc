#include "routing/arrow_routes.h"

#include <algorithm>
#include <new>
#include <utility>

namespace protodiag {
namespace {

// Arrows a batch holds: enough that neither thread waits on the other for
// long, few enough that the routes held stay small.
constexpr size_t kArrowsPerBatch = 256;

}  // namespace

uint64_t arrow_count(const ENS_RECTANGLES& rectangles) {
  uint64_t count = 0;
  for (const FORME_RECTANGLE* box : rectangles) count += box->voisins.size();
  return count;
}

// The router is built here in any case: on the writer's thread, its index
// takes the memory the earlier stages freed.
ArrowRoutes::ArrowRoutes(const ENS_RECTANGLES& rectangles, bool ahead, size_t lead)
    : rectangles_(rectangles), router_(rectangles) {
  if (!ahead) return;
  try {
    empty_.reserve(lead + 1);  // the writer's batch comes back too
    empty_.resize(std::max<size_t>(lead, 1));
  } catch (const std::bad_alloc&) {
    empty_ = {};
    return;  // no room for batches: route on the writer's thread, as it asks
  }
  // No thread to be had: the same.
  if (!thread_.start([this] { route_all(); })) empty_ = {};
}

ArrowRoutes::~ArrowRoutes() {
  if (!thread_.started()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool ArrowRoutes::route_batch(Router& router, Cursor* cursor, Batch* batch) {
  size_t count = 0;
  try {
    while (count < kArrowsPerBatch && cursor->box < rectangles_.size()) {
      FORME_RECTANGLE& child = *rectangles_[cursor->box];
      if (cursor->parent == child.voisins.size()) {
        ++cursor->box;
        cursor->parent = 0;
        continue;
      }
      if (batch->size() == count) batch->emplace_back();
      shape_arrow(child, *child.voisins[cursor->parent], router, &(*batch)[count]);
      ++cursor->parent;
      ++count;
    }
  } catch (...) {
    batch->resize(count);  // fewer: nothing is allocated
    throw;
  }
  batch->resize(count);
  return count > 0;
}

void ArrowRoutes::route_all() {
  Cursor cursor;
  Batch batch;
  try {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || !empty_.empty(); });
        if (stopped_) return;
        batch = std::move(empty_.back());
        empty_.pop_back();
      }
      const bool routed = route_batch(router_, &cursor, &batch);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!routed) {
          stopped_at_ = cursor;
          finished_ = true;
        } else {
          full_.push_back(std::move(batch));  // untouched when it throws
        }
      }
      changed_.notify_all();
      if (!routed) return;
    }
  } catch (...) {
    // Out of memory: the writer takes what is routed and routes the rest.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      partial_ = std::move(batch);
      stopped_at_ = cursor;
      finished_ = true;
    }
    changed_.notify_all();
  }
}

bool ArrowRoutes::take_batch() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    empty_.push_back(std::move(current_));
    changed_.wait(lock, [&] { return finished_ || !full_.empty(); });
    if (!full_.empty()) {
      current_ = std::move(full_.front());
      full_.pop_front();
      lock.unlock();
      changed_.notify_all();
      return true;
    }
  }
  // Only running out of memory ends the routing before the writer has
  // every arrow.
  thread_.join();
  current_ = std::move(partial_);
  cursor_ = stopped_at_;
  empty_ = {};
  return !current_.empty();
}

const ArrowShape& ArrowRoutes::next() {
  if (taken_ < current_.size()) return current_[taken_++];
  taken_ = 0;
  if (thread_.started() && take_batch()) return current_[taken_++];
  route_batch(router_, &cursor_, &current_);
  return current_[taken_++];
}

}  // namespace protodiag
