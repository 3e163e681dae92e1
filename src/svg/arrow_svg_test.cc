#include "svg/arrow_svg.h"

#include <gtest/gtest.h>

#include <string>

#include "routing/collision.h"
#include "svg/ecrire_svg_reference.h"
#include "testing/box_diagram.h"

namespace protodiag {
namespace {

std::string line(int x1, int y1, int x2, int y2) {
  return "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" +
         std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\" stroke=\"black\"/>\n";
}

std::string head(const char* from_x, const char* from_y, const char* to_x, const char* to_y) {
  return std::string(
             "<defs> <marker id=\"Triangle\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" "
             "markerUnits=\"strokeWidth\" markerWidth=\"15\" markerHeight=\"20\" "
             "orient=\"auto\"> <path d=\"M 0 0 L 10 5 L 0 10 z\" /> </marker> </defs> "
             "<path d=\"M ") +
         from_x + " " + from_y + " L " + to_x + " " + to_y +
         " \" fill=\"none\" stroke=\"black\" stroke-width=\"1\" marker-end=\"url(#Triangle)\""
         "  />\n";
}

TEST(GetFleche, StraightBelowTheParent) {
  BoxDiagram d;
  FORME_RECTANGLE& parent = d.add(10, 10, 28, 10);
  FORME_RECTANGLE& child = d.add(10, 190, 28, 6);
  Router router(d.creator.rectangles);
  EXPECT_EQ(get_fleche(child, parent, router),
            head("108.000000", "190.000000", "108.000000", "145.000000"));
}

TEST(GetFleche, SameRowReachesTheParentFromBelow) {
  BoxDiagram d;
  FORME_RECTANGLE& parent = d.add(10, 10, 28, 10);
  FORME_RECTANGLE& child = d.add(300, 10, 10, 6);
  Router router(d.creator.rectangles);
  EXPECT_EQ(get_fleche(child, parent, router),
            line(335, 10, 108, 160) + head("108.000000", "160.000000", "108.000000", "145.000000"));
}

TEST(GetFleche, OddParentWidthAimsHalfAPixelRight) {
  BoxDiagram d;
  FORME_RECTANGLE& parent = d.add(10, 10, 27, 10);  // bottom middle 104, aim 104.5
  FORME_RECTANGLE& child = d.add(300, 10, 10, 6);
  Router router(d.creator.rectangles);
  // theta = atan(0.5 / 30): 104.5 - 20 sin(theta), 130 + 15 cos(theta).
  EXPECT_EQ(get_fleche(child, parent, router),
            line(335, 10, 104, 160) + head("104.000000", "160.000000", "104.166712", "144.997917"));
}

// An obstacle whose left side is 10 pixels from the page edge, crossed on its
// left half by an arrow whose parent stands twice in the child's voisins.
struct PageEdge : BoxDiagram {
  FORME_RECTANGLE& parent = add(3, 10, 2, 6);       // bottom middle (10, 82)
  FORME_RECTANGLE& obstacle = add(10, 142, 20, 6);  // 10..150 x 142..214, middle 80
  FORME_RECTANGLE& child = add(60, 274, 10, 6);     // top middle (95, 274)
};

TEST(GetFleche, PageEdgeDetourIsIgnoredThenTakenWithTheSteppedCounter) {
  PageEdge d;
  Router router(d.creator.rectangles);
  // First arrow: the detour point would be (10 - 10, 214); x = 0 counts as
  // none, so the arrow is drawn straight, and marge_x still steps.
  EXPECT_EQ(get_fleche(d.child, d.parent, router),
            head("95.000000", "274.000000", "18.096247", "95.715996"));
  EXPECT_EQ(d.obstacle.marge_x, 8);
  // Second arrow to the same parent: (10 - 8, 214), a detour; its first half
  // repeats the start point, so the first line has zero length.
  EXPECT_EQ(get_fleche(d.child, d.parent, router),
            line(95, 274, 95, 274) + line(95, 274, 2, 214) +
                head("2.000000", "214.000000", "8.790098", "96.972527"));
  EXPECT_EQ(d.obstacle.marge_x, 6);
  EXPECT_EQ(d.obstacle.marge_y, 10);
  EXPECT_EQ(d.parent.marge_x, 10);
  EXPECT_EQ(d.child.marge_x, 10);
}

TEST(GetFleche, ReferenceGivesTheSameArrowsAndCounters) {
  PageEdge fast, slow;
  Router router(fast.creator.rectangles);
  for (int i = 0; i < 12; ++i) {
    CollisionTrace trace;
    ASSERT_EQ(get_fleche(fast.child, fast.parent, router),
              get_fleche_reference(slow.child, slow.parent, slow.creator.rectangles, trace))
        << "arrow " << i;
    ASSERT_EQ(fast.obstacle.marge_x, slow.obstacle.marge_x);
    ASSERT_EQ(fast.obstacle.marge_y, slow.obstacle.marge_y);
  }
}

TEST(GetFleche, RepeatedEntriesAreObstaclesEachTime) {
  // The parent and the obstacle listed twice: only the parent's first entry
  // leaves the obstacles, and the obstacle is a candidate twice per call, its
  // second entry taking the counter its first entry stepped.
  PageEdge fast, slow;
  for (PageEdge* d : {&fast, &slow}) {
    d->creator.rectangles.push_back(&d->parent);
    d->creator.rectangles.push_back(&d->obstacle);
  }
  Router router(fast.creator.rectangles);
  EXPECT_EQ(get_fleche(fast.child, fast.parent, router),
            line(95, 274, 95, 274) + line(95, 274, 2, 214) +
                head("2.000000", "214.000000", "8.790098", "96.972527"));
  EXPECT_EQ(fast.obstacle.marge_x, 6);
  CollisionTrace trace;
  get_fleche_reference(slow.child, slow.parent, slow.creator.rectangles, trace);
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(get_fleche(fast.child, fast.parent, router),
              get_fleche_reference(slow.child, slow.parent, slow.creator.rectangles, trace));
    ASSERT_EQ(fast.obstacle.marge_x, slow.obstacle.marge_x);
    ASSERT_EQ(fast.obstacle.marge_y, slow.obstacle.marge_y);
  }
}

TEST(GetFleche, BoxOverThePageEdgeStepsItsCounterEvenWhenReplaced) {
  BoxDiagram d;
  FORME_RECTANGLE& parent = d.add(100, 10, 10, 6);  // bottom middle (135, 82)
  FORME_RECTANGLE& edge = d.add(0, 150, 30, 6);     // 0..210 x 150..222, middle 105
  FORME_RECTANGLE& child = d.add(100, 400, 10, 6);  // top middle (135, 400)
  Router router(d.creator.rectangles);
  // First call: the box spans x = 0, so (0 - 10, 222) is taken provisionally
  // (marge_x steps), then the vertical line crosses the bottom edge right of
  // the middle and (210 + 10, 222) replaces it (marge_y steps). From there the
  // line meets the right edge with slope > 1: (210 + 8, 150 - 8), and both
  // counters step again.
  EXPECT_EQ(get_fleche(child, parent, router),
            line(135, 400, 135, 400) + line(135, 400, 220, 222) + line(220, 222, 220, 222) +
                line(220, 222, 218, 142) +
                head("218.000000", "142.000000", "151.208433", "90.787704"));
  EXPECT_EQ(edge.marge_x, 6);
  EXPECT_EQ(edge.marge_y, 6);
}

}  // namespace
}  // namespace protodiag
