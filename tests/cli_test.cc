// The real binary on real directories: command line, messages, walk order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "e2e_util.h"
#include "launcher/run.h"

namespace protodiag::e2e {
namespace {

// Starts the protodiag binary through run_protodiag and compares its exit status and exact
// standard output with text built from head() and the expected progress lines. Apart from the
// usage case, each test gives the run a TempDir as working directory, so relative arguments appear
// in the output just as they were passed. Drawings are checked by searching the SVG for a closing
// tag or for a prototype name in capitals.
TEST(Cli, UsageTextForTooFewArgumentsOrHelp) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{}, {"-help"}, {"-help", "x.svg"}}) {
    RunResult r = run_protodiag(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kUsageText);
    EXPECT_EQ(r.err, "");
  }
}

TEST(Cli, MissingDirectoryStopsBeforeTouchingTheOutput) {
  TempDir tmp;
  RunResult r = run_protodiag({"missing/dir/", "out.svg"}, tmp.path());
  EXPECT_EQ(r.status, 1);
  // The progress line repeats the argument as given, while the message drops the trailing slash:
  // "missing/dir/" becomes "missing/dir". The final quote is part of the expected bytes.
  EXPECT_EQ(r.out, head("missing/dir/") + "Dossier missing/dir inexistant!\n'");
  EXPECT_FALSE(file_exists(tmp.at("out.svg")));
}

TEST(Cli, WalksTheTreeDepthFirstInListingOrder) {
  TempDir tmp;
  tmp.write("src/b.li", "section header\n+ name := b;\n");
  tmp.write("src/sub/c.li", "section header\n+ name := c;\n");
  tmp.write("src/a.li", "section header\n+ name := a;\n");
  tmp.write("src/readme.txt", "not a source");
  tmp.write("src/sub/upper.LI", "not a source");
  // The expected order is the one the system's listing gives.
  std::string expected;
  for (const auto& entry : std::filesystem::directory_iterator(tmp.at("src"))) {
    std::string name = entry.path().filename();
    if (name == "sub") {
      // One line is enough for the subdirectory: upper.LI does not count, because the suffix match
      // is case-sensitive.
      expected += "./src/sub/c.li\n";
    } else if (name.size() > 3 && name.substr(name.size() - 3) == ".li") {
      expected += "./src/" + name + "\n";
    }
  }
  RunResult r = run_protodiag({"./src/", "out.svg"}, tmp.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head("./src/") + expected);
  EXPECT_NE(read_file(tmp.at("out.svg")).find("</svg>"), std::string::npos);
}

TEST(Cli, LinkedSourceIsReadWholeNotAsLongAsTheLink) {
  TempDir tmp;
  // The link text "../target.txt" is 13 bytes long, so a read limited to the link's own size would
  // see only blanks and miss the name.
  std::string padding(4096, ' ');
  tmp.write("target.txt", padding + "section header\n+ name := faraway;\n");
  tmp.mkdir("src");
  ASSERT_EQ(::symlink("../target.txt", tmp.at("src/l.li").c_str()), 0);
  RunResult r = run_protodiag({"src", "out.svg"}, tmp.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head("src") + "src/l.li\n");
  EXPECT_NE(read_file(tmp.at("out.svg")).find(">FARAWAY</text>"), std::string::npos);
}

TEST(Cli, ReadOnlySourcesAreRead) {
  if (!can_test_permissions()) GTEST_SKIP() << "cannot drop privileges";
  TempDir tmp;
  tmp.write("src/a.li", "section header\n+ name := locked;\n");
  ASSERT_EQ(::chmod(tmp.at("src/a.li").c_str(), 0444), 0);
  tmp.mkdir("out");
  // The directory belongs to the test's user, so user 65534 needs the open mode to create d.svg in
  // it.
  ASSERT_EQ(::chmod(tmp.at("out").c_str(), 0777), 0);
  RunResult r = run_protodiag({"src", "out/d.svg"}, tmp.path(), /*unprivileged=*/true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head("src") + "src/a.li\n");
  EXPECT_NE(read_file(tmp.at("out/d.svg")).find(">LOCKED</text>"), std::string::npos);
}

}  // namespace
}  // namespace protodiag::e2e
