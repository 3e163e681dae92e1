// The two writers the launcher chooses between report the same failures.
#include <gtest/gtest.h>

#include "page/write_page.h"
#include "svg/ecrire_svg.h"
#include "testing/box_diagram.h"
#include "testing/memory_file_system.h"

namespace protodiag {
namespace {

TEST(Writers, ThePageFailsAsTheSvgDoes) {
  // The writers are called directly, so the suffix does not choose between them here; it only
  // varies the path, down to one that ends in a slash.
  const char* const paths[] = {"dir/out.html", "out.HTM", "dir/"};
  for (const char* path : paths) {
    for (bool at_open : {true, false}) {
      MemoryFileSystem fs;
      // The failure is set at opening in one round and at writing in the next. Both writers meet
      // it on the same file system, with equal diagrams, so code and subject must agree.
      if (at_open) {
        fs.fail_open_for_writing(path);
      } else {
        fs.fail_writes(path);
      }
      BoxDiagram page(path);
      page.add(10, 10, 4, 6);
      BoxDiagram svg(path);
      svg.add(10, 10, 4, 6);
      const Status page_status = write_page(page.creator, "src", fs);
      const Status svg_status = ecrire_svg(svg.creator, fs);
      EXPECT_FALSE(page_status.is_ok()) << path;
      EXPECT_EQ(page_status.code(), svg_status.code()) << path;
      EXPECT_EQ(page_status.subject(), svg_status.subject()) << path;
    }
  }
}

}  // namespace
}  // namespace protodiag
