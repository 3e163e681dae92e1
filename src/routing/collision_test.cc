// The collision search on its own: the route of one segment, the order of
// equally near boxes, the depth bound, the integer square root and the
// clearance counters' steps.
#include "routing/collision.h"

#include <gtest/gtest.h>

#include "routing/collision_reference.h"
#include "testing/box_diagram.h"

namespace protodiag {
namespace {

TEST(Collision, RouteOfAnUnobstructedSegmentIsItsStart) {
  BoxDiagram d;
  d.add(500, 500, 4, 6);
  Router router(d.creator.rectangles);
  Route route;
  router.collision(ObstacleIndex::kNone, {10, 300}, {10, 50}, &route);
  EXPECT_EQ(route, (Route{{10, 300}}));
}

TEST(Collision, OrderOfEquallyNearBoxesCountsANearerBoxTheLineMisses) {
  // Two boxes turn the segment from (2000, 1000) to (0, 0) at the same
  // distance (centres 300, 400 and 400, 300 pixels away); a smaller box
  // nearer still, listed after them, stands well clear of the line. The sort
  // swaps it to the front and so puts the second of the two first; the
  // routing only finds that out if it looks at every candidate as near,
  // those in cells the line does not cross included.
  BoxDiagram fast_diagram, slow_diagram;
  for (BoxDiagram* d : {&fast_diagram, &slow_diagram}) {
    d->add(1690, 585, 20, 30);
    d->add(1590, 685, 20, 30);
    d->add(1979, 519, 2, 2);
  }
  Router router(fast_diagram.creator.rectangles);
  Route route;
  router.collision(ObstacleIndex::kNone, {2000, 1000}, {0, 0}, &route);
  CollisionTrace trace;
  const Route expected =
      collision_reference(slow_diagram.creator.rectangles, 2000, 1000, 0, 0, 1, trace);
  EXPECT_EQ(route, expected);
}

TEST(Collision, DepthBoundCutsAnEndlessDetour) {
  // The detour around the obstacle's bottom-left corner meets the left edge
  // again, and the sides alternate until the depth bound draws it straight.
  BoxDiagram fast_diagram, slow_diagram;
  for (BoxDiagram* d : {&fast_diagram, &slow_diagram}) {
    d->add(10, 10, 40, 6);
    d->add(10, 142, 40, 6);
    d->add(10, 274, 20, 6);
  }
  Router router(fast_diagram.creator.rectangles);
  const size_t parent = router.first_position(fast_diagram.creator.rectangles[0]);
  ENS_RECTANGLES obstacles(slow_diagram.creator.rectangles.begin() + 1,
                           slow_diagram.creator.rectangles.end());
  bool cut = false;
  for (int arrow = 0; arrow < 6; ++arrow) {
    Route route;
    router.collision(parent, {80, 274}, {150, 82}, &route);
    CollisionTrace trace;
    ASSERT_EQ(route, collision_reference(obstacles, 80, 274, 150, 82, 1, trace)) << arrow;
    cut = cut || trace.depth_cut;
  }
  EXPECT_TRUE(cut);
  EXPECT_EQ(fast_diagram.creator.rectangles[1]->marge_x,
            slow_diagram.creator.rectangles[1]->marge_x);
  EXPECT_EQ(fast_diagram.creator.rectangles[1]->marge_y,
            slow_diagram.creator.rectangles[1]->marge_y);
}

TEST(RoughSqrt, MatchesTheSubtractionLoop) {
  for (int64_t n = 0; n <= 200000; ++n) {
    ASSERT_EQ(rough_sqrt(static_cast<uint64_t>(n)), rough_sqrt_reference(n)) << n;
  }
  for (int64_t n : {int64_t{999999999}, int64_t{1000000000000}, int64_t{123456789012345}}) {
    EXPECT_EQ(rough_sqrt(static_cast<uint64_t>(n)), rough_sqrt_reference(n)) << n;
  }
  EXPECT_EQ(rough_sqrt(0), 0u);
  EXPECT_EQ(rough_sqrt(1), 1u);
  EXPECT_EQ(rough_sqrt(3), 2u);
  EXPECT_EQ(rough_sqrt(100), 10u);
  // Exact on squares, which the routing's bound on unseen boxes relies on.
  for (uint64_t d : {uint64_t{1}, uint64_t{2}, uint64_t{7}, uint64_t{668}, uint64_t{99991},
                     uint64_t{3037000499}, uint64_t{1} << 31}) {
    EXPECT_EQ(rough_sqrt(d * d), d) << d;
  }
  // The bound that lets the routing compare squares instead of roots.
  for (uint64_t d = 0; d <= 3000; ++d) {
    ASSERT_EQ(rough_sqrt(rough_sqrt_bound(d)), d) << d;
    ASSERT_EQ(rough_sqrt(rough_sqrt_bound(d) + 1), d + 1) << d;
  }
  for (uint64_t d : {uint64_t{99991}, uint64_t{3037000499}, (uint64_t{1} << 31) + 1}) {
    EXPECT_EQ(rough_sqrt(rough_sqrt_bound(d)), d) << d;
    EXPECT_EQ(rough_sqrt(rough_sqrt_bound(d) + 1), d + 1) << d;
  }
  // The largest input the routing passes (two differences capped at 2^31).
  const uint64_t top = uint64_t{1} << 63;
  const uint64_t r = rough_sqrt(top);
  const uint64_t half = top / 2;
  EXPECT_GE(r * (r + 1) / 2, half);
  EXPECT_LT((r - 1) * r / 2, half);
}

TEST(StepMarge, RunsDownByTwoAndWrapsToEleven) {
  int64_t m = 10;
  std::string seen;
  for (int i = 0; i < 13; ++i) seen += std::to_string(step_margin(m)) + " ";
  EXPECT_EQ(seen, "10 8 6 4 2 11 9 7 5 3 1 11 9 ");
}

}  // namespace
}  // namespace protodiag
