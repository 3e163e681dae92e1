// The real binary with an output name that asks for the page: the run is the
// SVG run's (messages, statuses, name rules), only the file differs.
#include <gtest/gtest.h>

#include <string>

#include "e2e_util.h"
#include "page/page_assets.h"

namespace protodiag::e2e {
namespace {

bool is_page(const std::string& bytes) {
  return bytes.starts_with(kPageBeforeData) && bytes.ends_with(kPageAfterData) &&
         bytes.size() > kPageBeforeData.size() + kPageAfterData.size();
}

TEST(PageOutput, TheExampleTreeGivesTheSamePageEveryRunAndTheSvgRunsOutput) {
  TempDir tmp;
  const std::string source_dir = PROTODIAG_SOURCE_DIR;
  const RunResult svg = run_protodiag({"examples", tmp.at("out.svg")}, source_dir);
  const RunResult page = run_protodiag({"examples", tmp.at("out.html")}, source_dir);
  ASSERT_EQ(svg.status, 0);
  EXPECT_EQ(page.status, 0);
  EXPECT_EQ(page.out, svg.out);
  EXPECT_EQ(page.err, "");
  const std::string first = read_file(tmp.at("out.html"));
  EXPECT_TRUE(is_page(first));
  EXPECT_NE(first.find(R"({"format":1,"title":"examples",)"), std::string::npos);

  const RunResult again = run_protodiag({"examples", tmp.at("out.html")}, source_dir);
  EXPECT_EQ(again.out, svg.out);
  EXPECT_TRUE(read_file(tmp.at("out.html")) == first) << "a second run wrote other bytes";
}

TEST(PageOutput, TheNameIsTakenAfterThe1025ByteCut) {
  TempDir tmp;
  tmp.write("src/a.li", "section header\n+ name := a;\n");
  // Five directories of 200 bytes (with their "/"), then a 25-byte name:
  // 1,025 bytes that end in ".html", and five more that the cut drops.
  std::string dirs;
  for (int i = 0; i < 5; ++i) {
    dirs += std::string(199, 'd') + "/";
    tmp.mkdir(dirs);
  }
  const std::string kept = dirs + std::string(20, 'x') + ".html";
  ASSERT_EQ(kept.size(), 1025u);
  const RunResult r = run_protodiag({"src", kept + ".svg1"}, tmp.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head("src") + "src/a.li\n");
  EXPECT_TRUE(is_page(read_file(tmp.at(kept))));
}

TEST(PageOutput, FailuresAreTheSvgRunsMessages) {
  TempDir tmp;
  tmp.write("src/a.li", "section header\n+ name := a;\n");
  const struct {
    const char* output;
    const char* message;
  } cases[] = {
      {"missing/out.html", "File out.html not open!\n'"},
      {"missing/OUT.HTM", "File OUT.HTM not open!\n'"},
      {"missing/out.svg", "File out.svg not open!\n'"},
      {"src", "File src not open!\n'"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_protodiag({"src", c.output}, tmp.path());
    EXPECT_EQ(r.status, 1) << c.output;
    EXPECT_EQ(r.out, head("src") + "src/a.li\n" + c.message) << c.output;
  }
  // A directory whose name ends in .html cannot be written either.
  tmp.mkdir("dir.html");
  const RunResult r = run_protodiag({"src", "dir.html"}, tmp.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, head("src") + "src/a.li\nFile dir.html not open!\n'");
}

}  // namespace
}  // namespace protodiag::e2e
