// The real binary on real trees with file-system faults: entries that cannot
// be read, entries that are not regular files, link loops, deep trees, odd
// names, and output paths that cannot be opened or written. Every case must
// end with the exact messages and exit status, never with a hang or a crash.
//
// CI runs as root, which ignores permissions: the permission cases run the
// binary as an unprivileged user (and are skipped where that is impossible).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "launcher/run.h"

namespace protodiag::e2e {
namespace {

// A hang is a fault here; no case below takes more than a moment.
constexpr int kTimeoutSeconds = 60;

// These are the exact bytes written when no prototype was read at all. The test that uses them
// compares the whole file, so a change in the document's header, spacing or minimum size of 20 by
// 20 must be repeated here.
const std::string kEmptyDiagram =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" "
    "y=\"0\" width=\"20\" height=\"20\"> <g>\n</g> </svg>\n";

// The name goes in as given, but the diagram shows names in capitals, so a test that writes
// "alpha" here looks for "ALPHA" in the document.
std::string prototype(const std::string& name) {
  return "Section Header\n  + name := " + name + ";\nSection Public\n  + value:INTEGER;\n";
}

// The match runs from the last attribute of the text element to its closing tag, so the whole text
// must be equal: "TOP" does not match a box named "TOPS". It relies on font-size being the last
// attribute and 12 the size used for names.
bool has_box_named(const std::string& document, const std::string& name) {
  return document.find("font-size=\"12\">" + name + "</text>") != std::string::npos;
}

// ASSERT_EQ returns from this helper only. A failed chmod is recorded as a failure, but the
// calling test still runs on.
void set_mode(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0); }

// A directory the unprivileged user may write the diagram into.
std::string writable_directory(const TempDir& tmp, const std::string& relative) {
  tmp.mkdir(relative);
  ::chmod(tmp.at(relative).c_str(), 0777);
  return tmp.at(relative);
}

// This is a macro because GTEST_SKIP returns from the function it stands in. Inside a helper
// function it would leave the helper and let the test body go on.
#define SKIP_WITHOUT_PERMISSIONS() \
  if (!can_test_permissions()) GTEST_SKIP() << "cannot drop root to test permissions"

TEST(UnreadableInput, DirectoriesThatCannotBeListedPrintNullAndTheWalkGoesOn) {
  SKIP_WITHOUT_PERMISSIONS();
  TempDir tmp;
  tmp.write("src/a.li", prototype("alpha"));
  tmp.write("src/z.li", prototype("omega"));
  tmp.write("src/locked/hidden.li", prototype("hidden"));      // cannot be opened
  tmp.write("src/unsearchable/inner.li", prototype("inner"));  // listed, entries not examinable
  // The modes are set after the files are written, since a directory without write and search
  // permission takes no new entries from an ordinary user.
  set_mode(tmp.at("src/locked"), 0);
  set_mode(tmp.at("src/unsearchable"), 0444);
  // The output directory lies beside src, not in it, so the walk does not list it and the expected
  // text needs no entry for it.
  const std::string out = writable_directory(tmp, "out") + "/d.svg";

  // The expected text follows the order that listing gives, and "NULL" carries no line feed. For
  // the order a.li, locked, z.li, unsearchable it is the path of a.li and a line feed, then NULL
  // directly followed by the path of z.li, a line feed, and a final NULL.
  std::string expected;
  for (const std::string& name : listing(tmp.at("src"))) {
    expected += is_source_name(name) ? tmp.at("src/" + name) + "\n" : "NULL";
  }
  // The last argument asks for the unprivileged user. Run as root, the binary would read both
  // directories in spite of their modes.
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds, "", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head(tmp.at("src")) + expected);
  const std::string document = read_file(out);
  EXPECT_TRUE(has_box_named(document, "ALPHA"));
  EXPECT_TRUE(has_box_named(document, "OMEGA"));
  EXPECT_FALSE(has_box_named(document, "HIDDEN"));
  EXPECT_EQ(svg_problem(out), "");
  skip_for_missing_svg_checkers();
}

TEST(UnreadableInput, UnreadableRootDirectoryGivesNullAndAnEmptyDiagram) {
  SKIP_WITHOUT_PERMISSIONS();
  TempDir tmp;
  tmp.write("src/a.li", prototype("alpha"));
  set_mode(tmp.at("src"), 0);
  const std::string out = writable_directory(tmp, "out") + "/d.svg";
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds, "", true);
  EXPECT_EQ(r.status, 0);
  // An unreadable root is not an error: the status stays 0, one NULL takes the place of the file
  // lines, and a document is still written.
  EXPECT_EQ(r.out, head(tmp.at("src")) + "NULL");
  EXPECT_EQ(read_file(out), kEmptyDiagram);
}

TEST(UnreadableInput, SourceThatCannotBeOpenedStopsTheRunBeforeAnyOutput) {
  const struct {
    const char* label;
    bool needs_permissions;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // case's own directory as its argument.
    void (*make)(const TempDir&);
  } cases[] = {
      {"no read permission", true,
       [](const TempDir& t) {
         t.write("src/x.li", prototype("x"));
         ::chmod(t.at("src/x.li").c_str(), 0);
       }},
      {"dangling link", false,
       [](const TempDir& t) {
         // A relative link target is resolved from the directory that holds the link, so this one
         // points to src/nowhere/missing.li, which does not exist. The entry is listed, but
         // opening it fails, for root too.
         t.mkdir("src");
         ::symlink("nowhere/missing.li", t.at("src/x.li").c_str());
       }},
      {"link to itself", false,
       [](const TempDir& t) {
         t.mkdir("src");
         ::symlink("x.li", t.at("src/x.li").c_str());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Only this case is passed over. GTEST_SKIP would end the whole test and lose the link cases,
    // which need no special user.
    if (c.needs_permissions && !can_test_permissions()) continue;
    TempDir tmp;
    c.make(tmp);
    const std::string out = writable_directory(tmp, "out") + "/d.svg";
    RunResult r =
        run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds, "", c.needs_permissions);
    EXPECT_EQ(r.status, 1);
    // The walk prints the full path before the source is opened, so that line comes first. The
    // message then gives only the bare file name and ends in a line feed and a single quote.
    EXPECT_EQ(r.out, head(tmp.at("src")) + tmp.at("src/x.li") + "\nFile x.li not open!\n'");
    EXPECT_FALSE(file_exists(out));
  }
}

TEST(UnreadableInput, ReadOnlyTreeIsReadNormally) {
  SKIP_WITHOUT_PERMISSIONS();
  TempDir tmp;
  tmp.write("src/top.li", prototype("top"));
  tmp.write("src/sub/deep.li", prototype("deep"));
  for (const char* file : {"src/top.li", "src/sub/deep.li"}) set_mode(tmp.at(file), 0444);
  // Mode 0555 keeps both read and search permission, which listing a directory and opening its
  // entries need. With 0444 the names could be listed but the files not opened.
  for (const char* dir : {"src/sub", "src"}) set_mode(tmp.at(dir), 0555);
  const std::string out = writable_directory(tmp, "out") + "/d.svg";
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds, "", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  EXPECT_TRUE(has_box_named(read_file(out), "TOP"));
  EXPECT_TRUE(has_box_named(read_file(out), "DEEP"));
}

// Binding creates the entry in the file system, and closing the descriptor does not remove it, so
// the walk later finds a socket nobody listens on.
void make_socket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict comparison leaves room for a terminating zero. The copy below adds none; it comes
  // from the zeroed structure.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST(SpecialEntries, NonRegularSourcesReadAsEmptyTextWithoutBlocking) {
  TempDir tmp;
  tmp.write("src/real.li", prototype("real"));
  tmp.write("target/behind.li", prototype("behind"));
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The next
  // entry, /dev/zero, would never reach its end. Either one read like a regular file would run
  // into the timeout.
  ASSERT_EQ(::mkfifo(tmp.at("src/fifo.li").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", tmp.at("src/zero.li").c_str()), 0);
  ASSERT_EQ(::symlink("../target", tmp.at("src/dir.li").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", tmp.at("src/null.li").c_str()), 0);
  // A socket path must be short: bind it from inside the directory.
  const std::string cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before the binary runs.
  // That happens even if make_socket fails an assertion, which leaves only the helper.
  std::filesystem::current_path(tmp.at("src"));
  make_socket("sock.li");
  std::filesystem::current_path(cwd);

  const std::string out = tmp.at("d.svg");
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds);
  EXPECT_EQ(r.status, 0) << r.out;
  // Every entry is listed, the link to a directory is not descended into.
  EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  // The expected lines come from a helper that walks the tree itself. This check makes sure that
  // the helper did not follow the link too, which would let both agree on a wrong answer.
  EXPECT_EQ(progress_lines(tmp.at("src")).find("behind"), std::string::npos);
  const std::string document = read_file(out);
  EXPECT_TRUE(has_box_named(document, "REAL"));
  // The five empty texts are prototypes without a name, of which one box remains.
  size_t boxes = 0;
  for (size_t at = document.find("<rect "); at != std::string::npos;
       at = document.find("<rect ", at + 1)) {
    ++boxes;
  }
  EXPECT_EQ(boxes, 2u);
  EXPECT_EQ(svg_problem(out), "");
  skip_for_missing_svg_checkers();
}

TEST(SpecialEntries, DirectoryLinkLoopsAreNeverFollowed) {
  TempDir tmp;
  tmp.write("src/a/pa.li", prototype("pa"));
  tmp.write("src/b/pb.li", prototype("pb"));
  ASSERT_EQ(::symlink("../b", tmp.at("src/a/to_b").c_str()), 0);
  ASSERT_EQ(::symlink("../a", tmp.at("src/b/to_a").c_str()), 0);
  // This link and the next one both lead back to src, while the two above lead from a to b and
  // back. Following them would list files again or never end.
  ASSERT_EQ(::symlink(".", tmp.at("src/here").c_str()), 0);
  ASSERT_EQ(::symlink("..", tmp.at("src/a/up").c_str()), 0);
  const std::string out = tmp.at("d.svg");
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds);
  EXPECT_EQ(r.status, 0);
  const std::string lines = progress_lines(tmp.at("src"));
  EXPECT_EQ(r.out, head(tmp.at("src")) + lines);
  // Two line feeds stand for pa.li and pb.li, each listed once. The count is fixed here so that
  // the check does not rest on the helper alone.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

TEST(TreeShape, DirectoryNestedFiveHundredLevelsDeep) {
  TempDir tmp;
  std::string relative = "src";
  // Each level adds two bytes, so the relative path grows to 1,003 bytes before the file name is
  // added.
  for (int level = 0; level < 500; ++level) relative += "/d";
  tmp.write(relative + "/bottom.li", prototype("bottom"));
  tmp.write("src/top.li", prototype("top"));
  const std::string out = tmp.at("d.svg");
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  EXPECT_NE(r.out.find(tmp.at(relative + "/bottom.li\n")), std::string::npos);
  EXPECT_TRUE(has_box_named(read_file(out), "BOTTOM"));
}

TEST(TreeShape, NamesWithSpacesBackslashesNewlinesAndHighBytesAreKeptAsListed) {
  TempDir tmp;
  // The prototype names are plain ASCII whatever the file is called, so the box checks below show
  // that each file was opened and read, apart from how its path is printed. The names include
  // bytes that are not valid UTF-8, such as a lone E9 or FF.
  const struct {
    const char* file;
    const char* prototype;
  } files[] = {
      {"src/two words.li", "two_words"},   {"src/back\\slash.li", "backslash"},
      {"src/new\nline.li", "newline"},     {"src/caf\xe9.li", "latin"},
      {"src/\xc3\xa9t\xc3\xa9.li", "utf"}, {"src/dir \\ \n \xff/inner.li", "inner"},
  };
  for (const auto& f : files) tmp.write(f.file, prototype(f.prototype));
  const std::string out = tmp.at("d.svg");
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  const std::string document = read_file(out);
  for (const char* name : {"TWO_WORDS", "BACKSLASH", "NEWLINE", "LATIN", "UTF", "INNER"}) {
    EXPECT_TRUE(has_box_named(document, name)) << name;
  }
  EXPECT_EQ(svg_problem(out), "");
  skip_for_missing_svg_checkers();
}

TEST(OutputFaults, OutputThatCannotBeOpenedOrWrittenIsReported) {
  const struct {
    const char* label;
    bool needs_permissions;
    // Prepares whatever the case needs in the directory and returns the output path to pass to the
    // binary. The messages name only what follows the last slash, so a path ending in a slash
    // gives an empty name and two spaces in a row.
    std::string (*output)(const TempDir&);
    const char* message;
  } cases[] = {
      {"missing directory", false, [](const TempDir& t) { return t.at("missing/d.svg"); },
       "File d.svg not open!\n'"},
      {"ends in a slash", false,
       [](const TempDir& t) {
         t.mkdir("out");
         return t.at("out/");
       },
       "File  not open!\n'"},
      {"names a directory", false,
       [](const TempDir& t) {
         t.mkdir("out");
         return t.at("out");
       },
       "File out not open!\n'"},
      {"read-only directory", true,
       [](const TempDir& t) {
         t.mkdir("ro");
         ::chmod(t.at("ro").c_str(), 0555);
         return t.at("ro/d.svg");
       },
       "File d.svg not open!\n'"},
      {"read-only file", true,
       [](const TempDir& t) {
         // The directory itself is writable, so the refusal can only come from the mode of the
         // existing file.
         writable_directory(t, "out");
         t.write("out/d.svg", "old");
         ::chmod(t.at("out/d.svg").c_str(), 0444);
         return t.at("out/d.svg");
       },
       "File d.svg not open!\n'"},
      {"full device", false, [](const TempDir&) { return std::string("/dev/full"); },
       "File full not written!\n'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.needs_permissions && !can_test_permissions()) continue;
    TempDir tmp;
    tmp.write("src/a.li", prototype("alpha"));
    const std::string out = c.output(tmp);
    RunResult r =
        run_protodiag_with_timeout({tmp.at("src"), out}, kTimeoutSeconds, "", c.needs_permissions);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, head(tmp.at("src")) + tmp.at("src/a.li") + "\n" + c.message);
  }
  TempDir tmp;
  tmp.write("src/a.li", prototype("alpha"));
  // The result is ignored: this run only shows that a missing output directory is not created
  // along the way.
  run_protodiag_with_timeout({tmp.at("src"), tmp.at("missing/d.svg")}, kTimeoutSeconds);
  EXPECT_FALSE(file_exists(tmp.at("missing")));
}

TEST(OutputFaults, LinkedOutputIsWrittenInPlace) {
  TempDir tmp;
  tmp.write("src/a.li", prototype("alpha"));
  tmp.write("real.svg", std::string(100000, 'x'));  // longer than the new document
  ASSERT_EQ(::symlink("real.svg", tmp.at("link.svg").c_str()), 0);
  RunResult r = run_protodiag_with_timeout({tmp.at("src"), tmp.at("link.svg")}, kTimeoutSeconds);
  EXPECT_EQ(r.status, 0);
  struct stat st;
  // lstat examines the link itself, where stat would report real.svg. Had the output been replaced
  // by a new file under the link's name, this would find a regular file.
  ASSERT_EQ(::lstat(tmp.at("link.svg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const std::string document = read_file(tmp.at("real.svg"));
  EXPECT_TRUE(has_box_named(document, "ALPHA"));
  // Eleven x in a row would be left over from the old 100,000 bytes, which happens if the file is
  // overwritten without being truncated.
  EXPECT_EQ(document.find('x' + std::string(10, 'x')), std::string::npos);
  // The closing text is 12 bytes long with its line feed, so nothing may follow the end of the new
  // document.
  EXPECT_EQ(document.substr(document.size() - 12), "</g> </svg>\n");
}

}  // namespace
}  // namespace protodiag::e2e
