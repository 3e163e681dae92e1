/*
 * Runs normalize_path over a table of arguments and expected results, covering backslashes,
 * doubled slashes, leading dots and ".." that reaches the start of a path.
 */
#include "support/normalize_path.h"

#include <gtest/gtest.h>

namespace protodiag {
namespace {

TEST(NormalizePath, ReducesWithoutClimbingAboveTheStart) {
  // In "a/.././b" the ".." takes "a" away, and the "." at index 2 is dropped although nothing is
  // kept before it, leaving "b".
  const struct {
    const char* argument;
    const char* normalised;
  } cases[] = {
      {"", ""},
      {"/", "/"},
      {"src/", "src"},
      {"src\\ui", "src/ui"},
      {"./", "."},
      {"./a", "./a"},
      {"././a", "./a"},
      {"..", ".."},
      {"../lib", "../lib"},
      {"../../x", "../../x"},
      {"./..", ".."},
      {"a/./b", "a/b"},
      {"a/b/../c", "a/c"},
      {"/a/b/..", "/a"},
      {"/a/..", "/"},
      {"/../b", "/b"},
      {"/./a", "/a"},
      {"a/../b", "b"},
      {"a/b/../../c", "c"},
      {"x/..", "."},
      {"a//b", "a/b"},
      {"src//", "src"},
      {"/a/.../b", "/a/.../b"},
      {"a/.", "a"},
      {"//", "/"},
      {"a/../..", ".."},
      {"../a/..", ".."},
      {"sub/.././sub", "sub"},
      {"a/.././b", "b"},
      {"x/../.", "."},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, since the call rewrites its argument.
    std::string path = c.argument;
    normalize_path(path);
    EXPECT_EQ(path, c.normalised) << "argument: \"" << c.argument << "\"";
  }
}

}  // namespace
}  // namespace protodiag
