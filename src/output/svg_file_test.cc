/*
 * Checks that output_name keeps only what follows the last slash, so a path ending in "/" and an
 * empty path both give "".
 */
#include "output/svg_file.h"

#include <gtest/gtest.h>

namespace protodiag {
namespace {

TEST(OutputName, PartAfterTheLastSlash) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"out/diagram.svg", "diagram.svg"},
      {"diagram.svg", "diagram.svg"},
      {"/a/b/c", "c"},
      {"dir/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(output_name(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace protodiag
