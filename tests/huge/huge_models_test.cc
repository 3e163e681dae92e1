// Huge and hostile class graphs: a chain of 200,000 prototypes, one parent
// with 5,000 children, 20,000 prototypes that are their own parents, cycles
// the cycle rule cannot break, and a tree deeper than the system's path
// limit. Every prototype must get exactly one box, every link its arrow, and
// the document must be valid.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_util.h"
#include "huge_util.h"
#include "launcher/run.h"
#include "support/text_sink.h"
#include "testing/memory_file_system.h"

namespace protodiag::e2e {
namespace {

std::string chain_name(int i) { return "p" + std::to_string(i); }

// One prototype a file makes a chain of 200,000 take 800 MB of disk blocks,
// so this one runs the tool's run sequence in the test process, on an
// in-memory tree whose listing order is the order files are added.
TEST(HugeModels, InheritanceChainOfTwoHundredThousand) {
  const int n = 200000;
  for (bool parents_first : {true, false}) {
    SCOPED_TRACE(parents_first ? "parents listed first" : "children listed first");
    MemoryFileSystem fs;
    fs.add_directory("/src");
    std::string expected = head("/src");
    for (int k = 0; k < n; ++k) {
      int i = parents_first ? k : n - 1 - k;
      const std::string path = "/src/" + chain_name(i) + ".li";
      fs.add_file(path, prototype_source(chain_name(i), i == 0 ? std::vector<std::string>{}
                                                               : std::vector{chain_name(i - 1)}));
      expected += path + "\n";
    }
    StringSink out;
    ASSERT_EQ(run({"protodiag", "/src", "/d.svg"}, fs, out), 0);
    EXPECT_EQ(out.text(), expected);
    const std::string document = fs.written("/d.svg");
    EXPECT_EQ(count_of(document, "<rect "), static_cast<size_t>(n));
    EXPECT_EQ(count_of(document, "marker-end="), static_cast<size_t>(n - 1));
    EXPECT_EQ(document_problem(document), "");
    skip_for_missing_svg_checkers();
  }
}

// Writes the files into directories of at most 500 entries each.
void write_spread(const TempDir& tmp, const std::vector<std::string>& sources) {
  for (size_t i = 0; i < sources.size(); ++i) {
    tmp.write("src/d" + std::to_string(i / 500) + "/f" + std::to_string(i) + ".li", sources[i]);
  }
}

std::string run_and_check(const TempDir& tmp) {
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), tmp.at("d.svg")}, kHugeTimeoutSeconds);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  std::string document = read_file(tmp.at("d.svg"));
  EXPECT_EQ(document_problem(document), "");
  skip_for_missing_svg_checkers();
  return document;
}

TEST(HugeModels, OneParentWithFiveThousandChildren) {
  std::vector<std::string> sources{prototype_source("parent", {}, 2)};
  for (int i = 0; i < 5000; ++i) {
    sources.push_back(prototype_source("c" + std::to_string(i), {"parent"}));
  }
  TempDir tmp;
  write_spread(tmp, sources);
  const std::string document = run_and_check(tmp);
  EXPECT_EQ(count_of(document, "<rect "), 5001u);
  EXPECT_EQ(count_of(document, "marker-end="), 5000u);
}

TEST(HugeModels, TwentyThousandPrototypesThatAreTheirOwnParents) {
  std::vector<std::string> sources;
  for (int i = 0; i < 20000; ++i) {
    const std::string name = "s" + std::to_string(i);
    sources.push_back(prototype_source(name, {name}));
  }
  TempDir tmp;
  write_spread(tmp, sources);
  const std::string document = run_and_check(tmp);
  EXPECT_EQ(count_of(document, "<rect "), 20000u);
  // Each is linked to its own box once, at the end of the pass.
  EXPECT_EQ(count_of(document, "marker-end="), 20000u);
}

TEST(HugeModels, CyclesTheCycleRuleCannotBreak) {
  // Every member inherits from the next one through a parent that is not its
  // first: the rule takes out the first parent and the members still wait
  // for each other. Rings of 2, 3 and 50 members, each also with a parent
  // outside the ring, and a child below one member of each ring.
  std::vector<std::string> sources;
  int prototypes = 0;
  for (int ring = 0; ring < 300; ++ring) {
    const int size = ring % 3 == 0 ? 2 : ring % 3 == 1 ? 3 : 50;
    auto member = [&](int m) {
      return "r" + std::to_string(ring) + "m" + std::to_string(m % size);
    };
    const std::string root = "root" + std::to_string(ring);
    sources.push_back(prototype_source(root, {}));
    for (int m = 0; m < size; ++m) {
      sources.push_back(prototype_source(member(m), {root, member(m + 1)}));
    }
    sources.push_back(prototype_source("child" + std::to_string(ring), {member(0)}));
    prototypes += size + 2;
  }
  TempDir tmp;
  write_spread(tmp, sources);
  const std::string document = run_and_check(tmp);
  EXPECT_EQ(count_of(document, "<rect "), static_cast<size_t>(prototypes));
  EXPECT_TRUE(document.find(">CHILD299</text>") != std::string::npos);
}

// Makes `levels` nested directories named "d" below base without ever using
// a long path, and a source file at the bottom.
void make_deep_tree(const std::string& base, int levels) {
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < levels; ++i) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  int file = ::openat(fd, "bottom.li", O_WRONLY | O_CREAT, 0644);
  const std::string text = prototype_source("bottom", {});
  EXPECT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(file);
  ::close(fd);
}

TEST(HugeModels, TreeDeeperThanThePathLimit) {
  TempDir tmp;
  tmp.write("src/top.li", prototype_source("top", {}));
  make_deep_tree(tmp.at("src"), 3000);  // paths of 6,000 bytes and more
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), tmp.at("d.svg")}, kHugeTimeoutSeconds);
  // The directory whose entries cannot be examined any more is not listed:
  // "NULL" once, and the walk ends normally.
  std::string expected = head(tmp.at("src"));
  for (const std::string& name : listing(tmp.at("src"))) {
    expected += name == "d" ? "NULL" : tmp.at("src/" + name) + "\n";
  }
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(read_file(tmp.at("d.svg")).find(">TOP</text>"), std::string::npos);
  // std::filesystem cannot remove what it cannot name; rm can.
  EXPECT_EQ(shell("rm -rf '" + tmp.at("src") + "'"), 0);
}

}  // namespace
}  // namespace protodiag::e2e
