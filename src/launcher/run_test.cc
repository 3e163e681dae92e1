/*
 * Drives the launcher's whole sequence, from argument list to written document, on an in-memory
 * file system and checks the exit status, the printed bytes and the output. run_with puts a
 * program name in front of the arguments, runs, and returns the status with what was printed;
 * run_head builds the beginning those bytes must have once a directory and an output name are
 * given. The first tests call walk_threads and the message functions alone; the later ones prepare
 * files or failures in the file system before the run.
 */
#include "launcher/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "page/page_assets.h"
#include "testing/memory_file_system.h"

namespace protodiag {
namespace {

const std::string kHeader = "Parsing du dossier: ";

// The directory is echoed as typed, not normalised: "src/./" stays "src/./" here, while the walk
// prints src/a.li.
std::string run_head(const std::string& argument) { return kHeader + argument + "\n" + kNotice; }

struct Outcome {
  int status;
  std::string out;
};

Outcome run_with(MemoryFileSystem& fs, std::vector<std::string> args) {
  args.insert(args.begin(), "protodiag");
  StringSink out;
  // The default settings apply: exact layout, one thread for the sources, and no err sink, so a
  // test sees only what goes to out.
  int status = run(args, fs, out);
  return {status, out.text()};
}

TEST(WalkThreads, OneAUsableCpuUpToEight) {
  struct Case {
    unsigned cpus;
    unsigned threads;
  };
  // Zero CPUs still gives one thread, the calling one; from 8 CPUs up the count stays at 8.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {7, 7}, {8, 8}, {9, 8}, {15, 8}, {1024, 8}};
  for (const Case& c : cases) EXPECT_EQ(walk_threads(c.cpus), c.threads) << c.cpus << " CPUs";
}

// strlen counts bytes and the texts are Latin-1, so an accented letter saved as UTF-8 would count
// twice and change the length.
TEST(Messages, FixedTextsHaveTheirLengths) {
  EXPECT_EQ(std::strlen(kUsageText), 199u);
  EXPECT_EQ(std::strlen(kNotice), 74u);
}

TEST(Messages, EachFailureHasItsText) {
  const struct {
    StatusCode code;
    const char* subject;
    std::string text;
  } cases[] = {
      {StatusCode::kSourceNotOpen, "a.li", "File a.li not open!\n'"},
      {StatusCode::kOutputNotOpen, "", "File  not open!\n'"},
      {StatusCode::kOutputNotWritten, "out.svg", "File out.svg not written!\n'"},
      {StatusCode::kDirectoryMissing, "src/ui", "Dossier src/ui inexistant!\n'"},
      {StatusCode::kOutOfMemory, "", "M\xe9moire insuffisante!\n"},
  };
  // The subject is put in even when it is empty, which leaves two spaces in "File  not open!". The
  // out-of-memory text takes no subject and has no closing quote.
  for (const auto& c : cases) {
    EXPECT_EQ(user_message(Status::failure(c.code, c.subject)), c.text) << c.text;
  }
  // Bytes in a subject are shown as they are.
  EXPECT_EQ(user_message(Status::failure(StatusCode::kSourceNotOpen, "\xe9t\xe9.li")),
            "File \xe9t\xe9.li not open!\n'");
  EXPECT_EQ(user_message(Status::ok()), "");
  EXPECT_EQ(user_message(Status::error("lstat x: No such file")), "");
}

TEST(CommandLine, UsageWhenTooFewArgumentsOrHelpFirst) {
  // The program name is added by run_with, so {} is a bare invocation. A leading -help wins even
  // over a complete command line, and asking for the usage counts as success.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"."}, {"-help"}, {"-help", "out.svg"}, {"-help", "out.svg", "-simple"}};
  for (const auto& args : cases) {
    MemoryFileSystem fs;
    Outcome outcome = run_with(fs, args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, kUsageText);
  }
}

TEST(CommandLine, MissingDirectoryNamesTheNormalisedPath) {
  const struct {
    const char* argument;
    const char* normalised;
  } cases[] = {{"missing/dir/", "missing/dir"}, {"", ""}, {"-simple", "-simple"}, {"a\\b", "a/b"}};
  // Normalising drops the trailing slash and turns the backslash into a slash; the failure message
  // shows the result. In first place "-simple" is a directory name like another.
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    Outcome outcome = run_with(fs, {c.argument, "out.svg"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, run_head(c.argument) + "Dossier " + c.normalised + " inexistant!\n'");
    EXPECT_EQ(fs.written("out.svg"), "");
  }
}

TEST(CommandLine, ArgumentsAreCutAt1025Bytes) {
  MemoryFileSystem fs;
  std::string long_name(2000, 'a');
  Outcome outcome = run_with(fs, {long_name, "out.svg"});
  // The 2000 bytes come out as 1025 in the echoed line as well as in the message, so the cut has
  // to come before the first print.
  std::string cut(1025, 'a');
  EXPECT_EQ(outcome.out, run_head(cut) + "Dossier " + cut + " inexistant!\n'");
}

TEST(CommandLine, OptionsAreTakenFromTheThirdArgumentOnly) {
  // With -simple the slots go; with -public the private ones go.
  const std::string source =
      "section header\n+ name := shape;\nsection public\n+ x:integer;\n"
      "section private\n- y:integer;\n";
  // The source has a public slot, x, and a private one, y: 2 lines without options, 1 with
  // -public, 0 with -simple. Order matters when both are given, since the second is ignored:
  // -simple first gives 0, -public first gives 1. The match is exact, so capitals, a second dash
  // or a trailing space leave both slots.
  const struct {
    std::vector<std::string> options;
    size_t attributes;
  } cases[] = {{{}, 2},
               {{"-simple"}, 0},
               {{"-public"}, 1},
               {{"-simple", "-public"}, 0},
               {{"-public", "-simple"}, 1},
               {{"-SIMPLE"}, 2},
               {{"--public"}, 2},
               {{"-simple "}, 2},
               {{"-help"}, 2}};
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.add_file("src/shape.li", source);
    std::vector<std::string> args = {"src", "out.svg"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome outcome = run_with(fs, args);
    EXPECT_EQ(outcome.status, 0);
    std::string svg = fs.written("out.svg");
    // A drawn slot carries one font-size of 10, so the occurrences count the slots. The search
    // resumes one byte past the last match; from the match itself it would find the same one
    // again.
    size_t lines = 0;
    for (size_t at = svg.find("font-size=\"10\""); at != std::string::npos;
         at = svg.find("font-size=\"10\"", at + 1)) {
      ++lines;
    }
    // An empty option list has no element 0 to use as the label.
    EXPECT_EQ(lines, c.attributes) << (c.options.empty() ? "" : c.options[0]);
  }
}

TEST(Run, PrintsProgressThenWritesTheDocument) {
  MemoryFileSystem fs;
  fs.add_file("src/a.li", "section header\n+ name := a;\n");
  Outcome outcome = run_with(fs, {"src/./", "out.svg"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, run_head("src/./") + "src/a.li\n");
  EXPECT_NE(fs.written("out.svg").find("</svg>"), std::string::npos);
}

TEST(Run, AnHtmlOutputNameGetsThePageAndTheSameMessages) {
  // Both .html and .htm choose the page, in mixed letter case and behind a directory too.
  for (const std::string output : {"out.html", "dir/OUT.Htm"}) {
    MemoryFileSystem fs;
    fs.add_file("src/a.li", "section header\n+ name := a;\n");
    // Both runs read the same tree, so their printed bytes can be compared whole; a successful run
    // does not print the output name.
    Outcome svg = run_with(fs, {"src/./", "out.svg"});
    Outcome page = run_with(fs, {"src/./", output});
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.out, svg.out);
    const std::string written = fs.written(output);
    EXPECT_TRUE(written.starts_with(kPageBeforeData)) << output;
    EXPECT_TRUE(written.ends_with(kPageAfterData)) << output;
    // The title is the directory argument as typed.
    EXPECT_NE(written.find(R"({"format":1,"title":"src/./","width":)"), std::string::npos);
    // The prototype named a in the source appears as A in the page's data.
    EXPECT_NE(written.find(R"("names":["A"])"), std::string::npos);
  }
}

TEST(Run, UnopenableSourceEndsTheRunBeforeAnyOutput) {
  MemoryFileSystem fs;
  fs.add_file("src/a.li", "");
  fs.fail_read("src/a.li");
  Outcome outcome = run_with(fs, {"src", "out.svg"});
  EXPECT_EQ(outcome.status, 1);
  // The path is printed before the file is opened, so it precedes the failure. The message names
  // the entry alone, a.li, without its directory.
  EXPECT_EQ(outcome.out, run_head("src") + "src/a.li\nFile a.li not open!\n'");
  EXPECT_EQ(fs.written("out.svg"), "");
}

// A directory that cannot be listed for want of memory or of a descriptor
// is no unreadable directory: the run ends out of memory, before the walk
// prints anything, and writes nothing.
TEST(Run, AListingShortOfResourcesEndsTheRunOutOfMemory) {
  for (const int error_number : {ENOMEM, EMFILE, ENFILE}) {
    MemoryFileSystem fs;
    fs.add_file("src/a.li", "");
    fs.add_file("src/sub/b.li", "");
    // src itself can be listed and holds a.li, yet no src/a.li line is expected: the failure in
    // the subdirectory must be known before the first path is printed.
    fs.fail_listing("src/sub", error_number);
    Outcome outcome = run_with(fs, {"src", "out.svg"});
    EXPECT_EQ(outcome.status, 1) << error_number;
    EXPECT_EQ(outcome.out, run_head("src") + kOutOfMemoryMessage) << error_number;
    EntryStatus output;
    // An output opened and left empty would fail here too, as the entry itself must be missing.
    EXPECT_FALSE(fs.lstat("out.svg", &output).is_ok()) << "an output was made";
  }
}

TEST(Run, OutputFailuresAreReportedWithTheEntryName) {
  MemoryFileSystem fs;
  fs.add_directory("src");
  // One path fails at opening, the other at writing, and the messages differ accordingly. Both
  // name the last path component: out.svg for dir/out.svg. The empty src is enough to reach the
  // writer and adds no source path after the head.
  fs.fail_open_for_writing("dir/out.svg");
  fs.fail_writes("full.svg");
  Outcome not_open = run_with(fs, {"src", "dir/out.svg"});
  EXPECT_EQ(not_open.status, 1);
  EXPECT_EQ(not_open.out, run_head("src") + "File out.svg not open!\n'");
  Outcome not_written = run_with(fs, {"src", "full.svg"});
  EXPECT_EQ(not_written.status, 1);
  EXPECT_EQ(not_written.out, run_head("src") + "File full.svg not written!\n'");
  // The page's output fails with the same messages.
  fs.fail_open_for_writing("dir/out.html");
  fs.fail_writes("full.htm");
  EXPECT_EQ(run_with(fs, {"src", "dir/out.html"}).out,
            run_head("src") + "File out.html not open!\n'");
  EXPECT_EQ(run_with(fs, {"src", "full.htm"}).out,
            run_head("src") + "File full.htm not written!\n'");
}

}  // namespace
}  // namespace protodiag
