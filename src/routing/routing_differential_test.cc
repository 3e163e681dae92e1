// The indexed routing and the buffered writer against the straightforward
// forms, on generated layouts: whole document bytes and final counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "routing/collision_reference.h"
#include "svg/ecrire_svg.h"
#include "testing/box_diagram.h"
#include "testing/memory_file_system.h"
#include "testing/routing_corpus.h"

namespace protodiag {
namespace {

TEST(RoutingDifferential, IndexedRoutingWritesTheReferenceDocument) {
  // Fewer of the shapes whose arrows mostly run into the bounds: they are
  // the slow ones.
  const struct {
    Shape shape;
    uint64_t seeds;
  } corpus[] = {{Shape::kScattered, 16}, {Shape::kOverlapping, 8}, {Shape::kPageEdge, 16},
                {Shape::kRows, 32},      {Shape::kRepeated, 8},    {Shape::kStrip, 24}};
  DocumentTrace total;
  int documents = 0;
  for (const auto [shape, seeds] : corpus) {
    DocumentTrace shape_total;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      const int count = 8 + static_cast<int>(seed * 37 % 50);
      BoxDiagram fast, slow;
      generate(shape, seed, count, fast);
      generate(shape, seed, count, slow);

      fast.creator.chemin = "d.svg";
      MemoryFileSystem fs;
      ASSERT_TRUE(ecrire_svg(fast.creator, fs).is_ok());
      const std::string expected = document_reference(slow.creator, &shape_total);
      ASSERT_EQ(fs.written("d.svg"), expected)
          << "shape " << static_cast<int>(shape) << " seed " << seed;
      for (size_t i = 0; i < fast.creator.boxes.size(); ++i) {
        ASSERT_EQ(fast.creator.boxes[i].marge_x, slow.creator.boxes[i].marge_x) << i;
        ASSERT_EQ(fast.creator.boxes[i].marge_y, slow.creator.boxes[i].marge_y) << i;
      }
      ++documents;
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
    fast.creator.chemin = "d.svg";
    MemoryFileSystem fs;
    ASSERT_TRUE(ecrire_svg(fast.creator, fs).is_ok());
    ASSERT_EQ(fs.written("d.svg"), document_reference(slow.creator, &total)) << count;
    for (size_t i = 0; i < fast.creator.boxes.size(); ++i) {
      ASSERT_EQ(fast.creator.boxes[i].marge_x, slow.creator.boxes[i].marge_x) << i;
      ASSERT_EQ(fast.creator.boxes[i].marge_y, slow.creator.boxes[i].marge_y) << i;
    }
  }
  // The corpus must reach both bounds of the routing, or it proves little.
  EXPECT_GT(total.arrows, 3000);
  EXPECT_GT(total.depth_cuts, 0);
  EXPECT_GT(total.calls_cuts, 0);
  std::printf("%d documents, %d arrows\n", documents, total.arrows);
}

}  // namespace
}  // namespace protodiag
