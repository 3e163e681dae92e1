// The arrows of a diagram shaped in the documents' order (each box in turn,
// its parents in the order they were linked), for a writer that takes them
// one by one: on the writer's thread as it asks, or on a thread of their
// own, a bounded number of arrows ahead, so that the routing overlaps the
// writing of the text. The routing itself stays in one thread and in order:
// every detour steps counters that later arrows read. A routing thread that
// runs out of memory hands the writer what it has routed, and the writer
// routes the rest on its own thread, as with no thread.
#ifndef PROTODIAG_ROUTING_ARROW_ROUTES_H_
#define PROTODIAG_ROUTING_ARROW_ROUTES_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "layout/box.h"
#include "routing/arrow.h"
#include "routing/collision.h"
#include "support/small_thread.h"

namespace protodiag {

// The number of arrows: one per parent link of every box.
uint64_t arrow_count(const ENS_RECTANGLES& rectangles);

// Batches of 256 arrows a routing thread may hold routed ahead of its
// writer. A few for a writer that writes each box's text between its
// arrows (the SVG's): the thread keeps ahead as the text goes. Many for one
// that writes all its text first and its arrows last (the page's): with a
// few, the thread would wait through the text for the writer, and the
// writer then through the arrows for the thread, so the two would never
// overlap.
inline constexpr size_t kShortLead = 3;
inline constexpr size_t kLongLead = 64;

class ArrowRoutes {
 public:
  // With `ahead`, the arrows are routed on a thread of their own (when one
  // can be started), up to `lead` batches ahead of the writer. Precondition:
  // the boxes keep their positions while this lives, and nothing else reads
  // or writes their clearance counters meanwhile.
  ArrowRoutes(const ENS_RECTANGLES& rectangles, bool ahead, size_t lead = kShortLead);
  ArrowRoutes(const ArrowRoutes&) = delete;
  ArrowRoutes& operator=(const ArrowRoutes&) = delete;
  // Ends the routing thread, whatever is left to route.
  ~ArrowRoutes();

  // The next arrow's shape, valid until the next call. Throws (for want of
  // memory) only where routing on the writer's thread would. Precondition:
  // an arrow is left.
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
  // false when none is left. When it throws, *batch holds the arrows shaped
  // before, and the cursor and the counters are at the one that failed.
  bool route_batch(Router& router, Cursor* cursor, Batch* batch);
  void route_all();
  // Takes the routing thread's next batch into current_. False once the
  // thread has ended short of the last arrow and left nothing more: it is
  // joined, and cursor_ is at the first arrow it did not route.
  bool take_batch();

  const ENS_RECTANGLES& rectangles_;
  Router router_;  // used by one thread only
  Cursor cursor_;  // on the writer's thread
  Batch current_;
  size_t taken_ = 0;  // of current_

  // With a thread: full batches for the writer, and emptied ones back.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> full_;    // in document order
  std::vector<Batch> empty_;  // its capacity holds every batch: no allocation
  bool finished_ = false, stopped_ = false;
  // Where a thread that ran out of memory stopped, and what it had routed
  // of the batch it was on.
  Cursor stopped_at_;
  Batch partial_;
  SmallThread thread_;
};

}  // namespace protodiag

#endif  // PROTODIAG_ROUTING_ARROW_ROUTES_H_
