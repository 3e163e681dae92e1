#include "svg/arrow_routes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "page/page_data.h"
#include "svg/ecrire_svg.h"
#include "testing/box_diagram.h"
#include "testing/memory_file_system.h"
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

// Both writers write the same bytes with the routing ahead.
TEST(ArrowRoutes, WritersWriteTheSameBytesWithTheRoutingAhead) {
  for (int count : {40, 1500}) {
    BoxDiagram svg_asked("d.svg"), svg_ahead("d.svg"), page_asked, page_ahead;
    generate_layered(count, svg_asked);
    generate_layered(count, svg_ahead);
    generate_layered(count, page_asked);
    generate_layered(count, page_ahead);
    MemoryFileSystem asked_fs, ahead_fs;
    ASSERT_TRUE(ecrire_svg(svg_asked.creator, asked_fs).is_ok());
    ASSERT_TRUE(ecrire_svg(svg_ahead.creator, ahead_fs, nullptr, true).is_ok());
    EXPECT_EQ(ahead_fs.written("d.svg"), asked_fs.written("d.svg")) << count;
    std::string asked_block, ahead_block;
    write_page_data(page_asked.creator, "src",
                    [&](std::string_view piece) { asked_block.append(piece); });
    write_page_data(
        page_ahead.creator, "src", [&](std::string_view piece) { ahead_block.append(piece); },
        nullptr, true);
    EXPECT_EQ(ahead_block, asked_block) << count;
  }
}

}  // namespace
}  // namespace protodiag
