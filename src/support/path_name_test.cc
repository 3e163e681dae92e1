/*
 * Runs a table of paths through name_after_last_slash and prints the path when a result differs.
 */
#include "support/path_name.h"

#include <gtest/gtest.h>

namespace protodiag {
namespace {

TEST(NameAfterLastSlash, KeepsTheBytesAfterTheLastSlash) {
  // The last row is not valid UTF-8, so it checks that bytes pass through undecoded.
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"out/diagram.svg", "diagram.svg"},
      {"diagram.svg", "diagram.svg"},
      {"/a/b/c", "c"},
      {"/c", "c"},
      {"/", ""},
      {"dir/", ""},
      {"", ""},
      {"a//b", "b"},
      {"a\\b", "a\\b"},  // a backslash is a byte of the name
      {"x/ sp ace.li", " sp ace.li"},
      {"d/\xE9t\xE9.li", "\xE9t\xE9.li"},
  };
  for (const auto& c : cases) EXPECT_EQ(name_after_last_slash(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace protodiag
