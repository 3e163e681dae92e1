#include "routing/arrow_routes.h"

#include <system_error>
#include <utility>

namespace protodiag {
namespace {

// Arrows a batch holds, and batches in flight besides the writer's: enough
// that neither thread waits on the other for long, few enough that the
// routes held stay small.
constexpr size_t kArrowsPerBatch = 256;
constexpr size_t kSpareBatches = 3;

}  // namespace

uint64_t arrow_count(const ENS_RECTANGLES& rectangles) {
  uint64_t count = 0;
  for (const FORME_RECTANGLE* box : rectangles) count += box->voisins.size();
  return count;
}

// The router is built here in any case: on the writer's thread, its index
// takes the memory the earlier stages freed.
ArrowRoutes::ArrowRoutes(const ENS_RECTANGLES& rectangles, bool ahead)
    : rectangles_(rectangles), router_(rectangles) {
  if (!ahead) return;
  empty_.resize(kSpareBatches);
  try {
    thread_ = std::thread([this] { route_all(); });
  } catch (const std::system_error&) {
    // No thread to be had: route on the writer's, as it asks.
  }
}

ArrowRoutes::~ArrowRoutes() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool ArrowRoutes::route_batch(Router& router, Cursor* cursor, Batch* batch) {
  size_t count = 0;
  while (count < kArrowsPerBatch && cursor->box < rectangles_.size()) {
    FORME_RECTANGLE& child = *rectangles_[cursor->box];
    if (cursor->parent == child.voisins.size()) {
      ++cursor->box;
      cursor->parent = 0;
      continue;
    }
    if (batch->size() == count) batch->emplace_back();
    shape_arrow(child, *child.voisins[cursor->parent++], router, &(*batch)[count++]);
  }
  batch->resize(count);
  return count > 0;
}

void ArrowRoutes::route_all() {
  try {
    Cursor cursor;
    for (;;) {
      Batch batch;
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
          finished_ = true;
        } else {
          full_.push_back(std::move(batch));
        }
      }
      changed_.notify_all();
      if (!routed) return;
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = std::current_exception();
      finished_ = true;
    }
    changed_.notify_all();
  }
}

const ArrowShape& ArrowRoutes::next() {
  if (taken_ < current_.size()) return current_[taken_++];
  taken_ = 0;
  if (!thread_.joinable()) {
    route_batch(router_, &cursor_, &current_);
    return current_[taken_++];
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    empty_.push_back(std::move(current_));
    changed_.wait(lock, [&] { return finished_ || !full_.empty(); });
    // Only a failure ends the routing before the writer has every arrow.
    if (full_.empty()) std::rethrow_exception(failure_);
    current_ = std::move(full_.front());
    full_.pop_front();
  }
  changed_.notify_all();
  return current_[taken_++];
}

}  // namespace protodiag
