// The arrows of a diagram shaped in the documents' order (each box in turn,
// its parents in the order they were linked), for a writer that takes them
// one by one: on the writer's thread as it asks, or on a thread of their
// own, a bounded number of arrows ahead, so that the routing overlaps the
// writing of the text. The routing itself stays in one thread and in order:
// every detour steps counters that later arrows read.
#ifndef PROTODIAG_ROUTING_ARROW_ROUTES_H_
#define PROTODIAG_ROUTING_ARROW_ROUTES_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "layout/box.h"
#include "routing/arrow.h"
#include "routing/collision.h"

namespace protodiag {

// The number of arrows: one per parent link of every box.
uint64_t arrow_count(const ENS_RECTANGLES& rectangles);

class ArrowRoutes {
 public:
  // Precondition: the boxes keep their positions while this lives, and
  // nothing else reads or writes their clearance counters meanwhile.
  ArrowRoutes(const ENS_RECTANGLES& rectangles, bool ahead);
  ArrowRoutes(const ArrowRoutes&) = delete;
  ArrowRoutes& operator=(const ArrowRoutes&) = delete;
  // Ends the routing thread, whatever is left to route.
  ~ArrowRoutes();

  // The next arrow's shape, valid until the next call. Rethrows what ended
  // the routing thread (running out of memory). Precondition: an arrow is
  // left.
  const ArrowShape& next();

 private:
  // Arrows go over in batches, each a vector of shapes whose routes keep
  // their storage from one use to the next.
  using Batch = std::vector<ArrowShape>;
  struct Cursor {
    size_t box = 0;
    size_t parent = 0;
  };
  // Shapes the arrows of *batch, as many as fit, from the cursor on;
  // false when none is left.
  bool route_batch(Router& router, Cursor* cursor, Batch* batch);
  void route_all();

  const ENS_RECTANGLES& rectangles_;
  Router router_;  // used by one thread only
  Cursor cursor_;  // without a thread
  Batch current_;
  size_t taken_ = 0;  // of current_

  // With a thread: full batches for the writer, and emptied ones back.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> full_;  // in document order
  std::vector<Batch> empty_;
  bool finished_ = false, stopped_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_ARROW_ROUTES_H_
