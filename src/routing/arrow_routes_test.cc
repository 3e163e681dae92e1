#include "routing/arrow_routes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/box_diagram.h"
#include "testing/failing_allocation.h"
#include "testing/routing_corpus.h"

namespace protodiag {
namespace {

// The shapes routed ahead on their own thread are those routed as asked,
// over many batches, and the counters end the same.
TEST(ArrowRoutes, AheadGivesTheShapesRoutedAsAsked) {
  BoxDiagram asked, ahead;
  generate_layered(3000, asked);
  generate_layered(3000, ahead);
  const uint64_t arrows = arrow_count(asked.creator.rectangles);
  ASSERT_GT(arrows, 3000u);  // a dozen batches
  ArrowRoutes inline_routes(asked.creator.rectangles, false);
  ArrowRoutes thread_routes(ahead.creator.rectangles, true);
  for (uint64_t i = 0; i < arrows; ++i) {
    const ArrowShape& want = inline_routes.next();
    const ArrowShape& got = thread_routes.next();
    ASSERT_EQ(got.route, want.route) << "arrow " << i;
    ASSERT_EQ(got.head_x, want.head_x) << "arrow " << i;
    ASSERT_EQ(got.head_y, want.head_y) << "arrow " << i;
  }
  for (size_t i = 0; i < asked.creator.boxes.size(); ++i) {
    ASSERT_EQ(ahead.creator.boxes[i].marge_x, asked.creator.boxes[i].marge_x) << i;
    ASSERT_EQ(ahead.creator.boxes[i].marge_y, asked.creator.boxes[i].marge_y) << i;
  }
}

// A writer that stops early (a failed write) ends the routing thread.
TEST(ArrowRoutes, EndsWithArrowsLeft) {
  BoxDiagram d;
  generate_layered(1500, d);
  for (int taken : {0, 1, 300, 1000}) {
    ArrowRoutes routes(d.creator.rectangles, true);
    for (int i = 0; i < taken; ++i) routes.next();
  }
}

// A routing thread that runs out of memory, wherever in an arrow's routing,
// hands what it has routed to the writer, which routes the rest: the
// shapes and the counters are those of routing on the writer's thread.
TEST(ArrowRoutes, ARoutingThreadOutOfMemoryHandsOverToTheWriter) {
  BoxDiagram asked;
  generate_layered(3000, asked);
  const uint64_t arrows = arrow_count(asked.creator.rectangles);
  std::vector<ArrowShape> want;
  {
    ArrowRoutes inline_routes(asked.creator.rectangles, false);
    for (uint64_t i = 0; i < arrows; ++i) want.push_back(inline_routes.next());
  }
  for (uint64_t failing : {1, 2, 3, 10, 100, 400}) {
    for (size_t lead : {kShortLead, kLongLead}) {
      SCOPED_TRACE("allocation " + std::to_string(failing) + ", lead " + std::to_string(lead));
      BoxDiagram ahead;
      generate_layered(3000, ahead);
      bool fired = false;
      {
        const AllocationFailure failure(failing);
        ArrowRoutes thread_routes(ahead.creator.rectangles, true, lead);
        for (uint64_t i = 0; i < arrows; ++i) {
          const ArrowShape& got = thread_routes.next();
          ASSERT_EQ(got.route, want[i].route) << "arrow " << i;
          ASSERT_EQ(got.head_x, want[i].head_x) << "arrow " << i;
          ASSERT_EQ(got.head_y, want[i].head_y) << "arrow " << i;
        }
        fired = failure.fired();
      }
      EXPECT_TRUE(fired) << "the thread did not run out of memory";
      for (size_t i = 0; i < asked.creator.boxes.size(); ++i) {
        ASSERT_EQ(ahead.creator.boxes[i].marge_x, asked.creator.boxes[i].marge_x) << i;
        ASSERT_EQ(ahead.creator.boxes[i].marge_y, asked.creator.boxes[i].marge_y) << i;
      }
    }
  }
}

}  // namespace
}  // namespace protodiag
