// The indexed routing against the straightforward one, on generated layouts:
// every arrow's route and head, in document order, and the final counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "routing/arrow.h"
#include "routing/collision.h"
#include "routing/collision_reference.h"
#include "testing/box_diagram.h"
#include "testing/routing_corpus.h"

namespace protodiag {
namespace {

// Totals over the arrows of one diagram.
struct Totals {
  int arrows = 0;
  int detoured = 0;  // arrows bent at least once
  int depth_cuts = 0;
  int calls_cuts = 0;
};

// Shapes every arrow of fast with the router and of slow (the same diagram)
// with the straightforward routing, in the writers' order, and checks that
// they and the counters agree.
void expect_same_routing(BoxDiagram& fast, BoxDiagram& slow, Totals* totals) {
  const ENS_RECTANGLES& boxes = fast.creator.rectangles;
  Router router(boxes);
  ArrowShape got;
  for (size_t i = 0; i < boxes.size(); ++i) {
    FORME_RECTANGLE& slow_box = *slow.creator.rectangles[i];
    for (size_t k = 0; k < boxes[i]->voisins.size(); ++k) {
      shape_arrow(*boxes[i], *boxes[i]->voisins[k], router, &got);
      CollisionTrace trace;
      const ArrowShape want =
          shape_arrow_reference(slow_box, *slow_box.voisins[k], slow.creator.rectangles, trace);
      ASSERT_EQ(got.route, want.route) << "box " << i << " parent " << k;
      ASSERT_EQ(got.head_x, want.head_x) << "box " << i << " parent " << k;
      ASSERT_EQ(got.head_y, want.head_y) << "box " << i << " parent " << k;
      totals->arrows++;
      totals->detoured += trace.calls > 1;
      totals->depth_cuts += trace.depth_cut;
      totals->calls_cuts += trace.calls_cut;
    }
  }
  for (size_t i = 0; i < fast.creator.boxes.size(); ++i) {
    ASSERT_EQ(fast.creator.boxes[i].marge_x, slow.creator.boxes[i].marge_x) << i;
    ASSERT_EQ(fast.creator.boxes[i].marge_y, slow.creator.boxes[i].marge_y) << i;
  }
}

TEST(RoutingDifferential, IndexedRoutingShapesTheReferenceArrows) {
  // Fewer of the shapes whose arrows mostly run into the bounds: they are
  // the slow ones.
  const struct {
    Shape shape;
    uint64_t seeds;
  } corpus[] = {{Shape::kScattered, 16}, {Shape::kOverlapping, 8}, {Shape::kPageEdge, 16},
                {Shape::kRows, 32},      {Shape::kRepeated, 8},    {Shape::kStrip, 24}};
  Totals total;
  int diagrams = 0;
  for (const auto [shape, seeds] : corpus) {
    Totals shape_total;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      const int count = 8 + static_cast<int>(seed * 37 % 50);
      BoxDiagram fast, slow;
      generate(shape, seed, count, fast);
      generate(shape, seed, count, slow);

      SCOPED_TRACE("shape " + std::to_string(static_cast<int>(shape)) + " seed " +
                   std::to_string(seed));
      expect_same_routing(fast, slow, &shape_total);
      if (HasFatalFailure()) return;
      ++diagrams;
    }
    std::printf("shape %d: %d arrows, %d bent, %d cut by depth, %d by calls\n",
                static_cast<int>(shape), shape_total.arrows, shape_total.detoured,
                shape_total.depth_cuts, shape_total.calls_cuts);
    total.arrows += shape_total.arrows;
    total.detoured += shape_total.detoured;
    total.depth_cuts += shape_total.depth_cuts;
    total.calls_cuts += shape_total.calls_cuts;
  }
  // Layered diagrams of some hundred boxes: long candidate lists.
  for (int count : {250, 500}) {
    BoxDiagram fast, slow;
    generate_layered(count, fast);
    generate_layered(count, slow);
    SCOPED_TRACE("layered " + std::to_string(count));
    expect_same_routing(fast, slow, &total);
    if (HasFatalFailure()) return;
  }
  // The corpus must reach both bounds of the routing, or it proves little.
  EXPECT_GT(total.arrows, 3000);
  EXPECT_GT(total.depth_cuts, 0);
  EXPECT_GT(total.calls_cuts, 0);
  std::printf("%d diagrams, %d arrows\n", diagrams, total.arrows);
}

// The same diagrams moved far from the origin: beyond 32 bits, where the
// index keeps its entries in their long form, and beyond 2^53, where doubles
// lose the units and the index tells every box by the routing's own rules.
// Moving every box alike keeps the distances the routing compares small.
TEST(RoutingDifferential, IndexedRoutingShapesTheReferenceArrowsFarFromTheOrigin) {
  Totals total;
  for (const int64_t far : {int64_t{1} << 33, (int64_t{1} << 53) + 6}) {
    for (const Shape shape : {Shape::kScattered, Shape::kRows, Shape::kStrip}) {
      for (uint64_t seed = 1; seed <= 6; ++seed) {
        const int count = 8 + static_cast<int>(seed * 37 % 50);
        BoxDiagram fast, slow;
        generate(shape, seed, count, fast);
        generate(shape, seed, count, slow);
        for (BoxDiagram* d : {&fast, &slow}) {
          for (FORME_RECTANGLE& box : d->creator.boxes) {
            box.x += far;
            box.y += far;
          }
        }
        SCOPED_TRACE("far " + std::to_string(far) + " shape " +
                     std::to_string(static_cast<int>(shape)) + " seed " + std::to_string(seed));
        expect_same_routing(fast, slow, &total);
        if (HasFatalFailure()) return;
      }
    }
  }
  EXPECT_GT(total.detoured, 100);
}

}  // namespace
}  // namespace protodiag
