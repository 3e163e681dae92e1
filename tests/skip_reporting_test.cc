// A check that cannot run says "skipped" and why, never "passed": the SVG
// checkers' absence skips the tests that use them, naming the program, and
// configuring says so; a test program that needs node, where there is none or
// it is too old, is reported skipped by ctest with the reason configuring
// found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace protodiag::e2e {
namespace {

// The example tree's drawing passes both checkers: the test that the next
// one runs with each checker hidden.
TEST(SvgCheckers, AcceptTheExampleDrawing) {
  TempDir tmp;
  const std::string out = tmp.at("example.svg");
  const RunResult r = run_protodiag({std::string(PROTODIAG_SOURCE_DIR) + "/examples", out});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(svg_problem(out), "");
  skip_for_missing_svg_checkers();
}

// What this test binary prints for one test run under another PATH.
std::string run_own_test(const std::string& path, const std::string& test, int* status) {
  TempDir tmp;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  *status = shell("PATH='" + path + "' '" + self + "' --gtest_filter=" + test + " >'" +
                  tmp.at("out") + "' 2>&1");
  return read_file(tmp.at("out"));
}

TEST(SkipReporting, AMissingSvgCheckerSkipsTheTestAndNamesIt) {
  const std::string missing = missing_svg_checkers();
  if (!missing.empty()) GTEST_SKIP() << missing << " (here too)";
  const std::string test = "SvgCheckers.AcceptTheExampleDrawing";
  struct Case {
    std::vector<std::string> hidden;
    std::string reason;  // empty: the test passes
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"xmllint"},
       "xmllint is not on PATH (apt-get install libxml2-utils): the SVG was not checked with it"},
      {{"rsvg-convert"},
       "rsvg-convert is not on PATH (apt-get install librsvg2-bin): the SVG was not checked with "
       "it"},
      {{"xmllint", "rsvg-convert"},
       "xmllint is not on PATH (apt-get install libxml2-utils); rsvg-convert is not on PATH "
       "(apt-get install librsvg2-bin): the SVG was not checked with them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir tmp;
    int status = -1;
    const std::string out = run_own_test(path_hiding(tmp, c.hidden), test, &status);
    EXPECT_EQ(status, 0) << out;
    if (c.reason.empty()) {
      EXPECT_NE(out.find("[       OK ] " + test), std::string::npos) << out;
      EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find("Skipped\n" + c.reason + "\n"), std::string::npos) << out;
      EXPECT_NE(out.find("[  SKIPPED ] " + test), std::string::npos) << out;
      EXPECT_NE(out.find("[  PASSED  ] 0 tests."), std::string::npos) << out;
    }
  }
}

// Configures the project in tmp/build with PATH and the extra arguments,
// then runs ctest there on the tests that need node; what each printed.
struct ScratchBuild {
  std::string configure;
  std::string ctest;          // the summary
  std::string ctest_verbose;  // with each test's output
};

ScratchBuild configure_and_test(const TempDir& tmp, const std::string& path,
                                const std::string& arguments) {
  const std::string quiet_path = "PATH='" + path + "' ";
  ScratchBuild b;
  // The system's own program directories are not searched, so that PATH
  // alone decides whether node is found; GoogleTest is pointed at.
  EXPECT_EQ(shell(quiet_path + "'" PROTODIAG_CMAKE_COMMAND "' -S '" PROTODIAG_SOURCE_DIR "' -B '" +
                  tmp.at("build") + "' -G Ninja -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF " +
                  "-DGTest_DIR='" PROTODIAG_GTEST_DIR "' " + arguments + " >'" +
                  tmp.at("configure") + "' 2>&1"),
            0)
      << read_file(tmp.at("configure"));
  b.configure = read_file(tmp.at("configure"));
  const std::string ctest = "cd '" + tmp.at("build") + "' && " + quiet_path +
                            "'" PROTODIAG_CTEST_COMMAND "' -R '^(browser|fuzz)-'";
  EXPECT_EQ(shell(ctest + " >'" + tmp.at("ctest") + "' 2>&1"), 0) << read_file(tmp.at("ctest"));
  b.ctest = read_file(tmp.at("ctest"));
  (void)shell(ctest + " -V >'" + tmp.at("ctest-v") + "' 2>&1");
  b.ctest_verbose = read_file(tmp.at("ctest-v"));
  return b;
}

TEST(SkipReporting, ConfiguringAndCtestSayWhatIsSkippedAndWhy) {
  struct Case {
    const char* fake_version;  // nullptr: no node at all
    std::string reason;
  };
  const std::vector<Case> cases = {
      {nullptr, "node not found (apt-get install nodejs npm)"},
      {"v16.20.2",
       "node 16.20.2 is older than 18.18, the oldest the tests run on (Debian 12 and 13: "
       "apt-get install nodejs npm)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir tmp;
    std::string arguments;
    if (c.fake_version != nullptr) {
      tmp.write("old/node", std::string("#!/bin/sh\necho ") + c.fake_version + "\n");
      ASSERT_EQ(::chmod(tmp.at("old/node").c_str(), 0755), 0);
      arguments = "-DPROTODIAG_NODE='" + tmp.at("old/node") + "'";
    }
    const ScratchBuild b =
        configure_and_test(tmp, path_hiding(tmp, {"node", "nodejs", "xmllint"}), arguments);
    EXPECT_NE(b.configure.find("-- Tests that check SVG with xmllint will be skipped: xmllint is "
                               "not on PATH (apt-get install libxml2-utils)\n"),
              std::string::npos)
        << b.configure;
    EXPECT_EQ(b.configure.find("with rsvg-convert will be skipped"), std::string::npos);
    for (const char* browser : {"chromium", "firefox"}) {
      EXPECT_NE(b.configure.find(std::string("-- Browser tests in ") + browser +
                                 " will be skipped: " + c.reason + "\n"),
                std::string::npos)
          << b.configure;
    }
    EXPECT_NE(b.configure.find(
                  "-- The fuzzing of the page's family layout will be skipped: " + c.reason + "\n"),
              std::string::npos)
        << b.configure;
    for (const char* test : {"browser-chromium", "browser-firefox", "fuzz-family-layout"}) {
      EXPECT_NE(b.ctest_verbose.find(std::string(test) + " skipped: " + c.reason + "\n"),
                std::string::npos)
          << b.ctest_verbose;
      EXPECT_NE(b.ctest.find(" - " + std::string(test) + " (Skipped)\n"), std::string::npos)
          << b.ctest;
    }
    EXPECT_NE(b.ctest.find("100% tests passed, 0 tests failed out of 3"), std::string::npos)
        << b.ctest;
    EXPECT_NE(b.ctest.find("The following tests did not run:"), std::string::npos) << b.ctest;
  }
}

}  // namespace
}  // namespace protodiag::e2e
