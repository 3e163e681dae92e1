// The progress line on standard error: shown and erased on a terminal, for a
// run that succeeds, one that fails and one that is interrupted; nothing at
// all when standard error is not a terminal or the terminal is "dumb". What
// goes to standard output and into the document never changes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e_util.h"

namespace protodiag::e2e {
namespace {

const std::string kErase = "\r\x1b[K";

// What the terminal shows on the cursor's line once it has received the
// bytes: a carriage return goes back to the first column, ESC [ K clears from
// the cursor to the end of the line, a line feed starts a new line, and any
// other byte is written over what stands under the cursor.
std::string cursor_line(const std::string& bytes) {
  std::string line;
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      column = 0;
    } else if (bytes[i] == '\n') {
      line.clear();
      column = 0;
    } else if (bytes.compare(i, 3, "\x1b[K") == 0) {
      line.resize(column);
      i += 2;
    } else {
      if (column == line.size()) line.push_back(bytes[i]);
      line[column++] = bytes[i];
    }
  }
  return line;
}

// A parent with two children: three boxes, two arrows.
void write_tree(const TempDir& tmp) {
  tmp.write("src/shape.li", "section header\n+ name := shape;\n");
  tmp.write("src/circle.li", "section header\n+ name := circle;\nsection inherit\n- p:shape;\n");
  tmp.write("src/square.li", "section header\n+ name := square;\nsection inherit\n- p:shape;\n");
}

TEST(ProgressOnTerminal, LineShowsThenIsErasedAndOutputIsUnchanged) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> shown;  // lines the terminal must have received
  } cases[] = {
      {"drawn",
       {"src", "plain.svg"},
       {"\rPlacement des boites: 1/3\x1b[K", "\rTrace des fleches: 1/2\x1b[K"}},
      {"output not open", {"src", "missing/plain.svg"}, {"\rPlacement des boites: 1/3\x1b[K"}},
      {"missing directory", {"nowhere", "plain.svg"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    write_tree(tmp);
    const RunResult plain = run_protodiag(c.args, tmp.path());
    const std::string plain_svg = read_file(tmp.at("plain.svg"));
    std::vector<std::string> args = c.args;
    if (args[1] == "plain.svg") args[1] = "terminal.svg";
    const TerminalRunResult shown = run_protodiag_on_terminal(args, tmp.path());

    EXPECT_EQ(shown.status, plain.status);
    EXPECT_EQ(shown.out, plain.out);
    EXPECT_EQ(read_file(tmp.at("terminal.svg")), plain_svg);
    EXPECT_EQ(plain.err, "");
    for (const std::string& line : c.shown) {
      EXPECT_NE(shown.terminal.find(line), std::string::npos) << line;
    }
    if (c.shown.empty()) {
      EXPECT_EQ(shown.terminal, "");
    } else {
      EXPECT_EQ(shown.terminal.find('\n'), std::string::npos) << "one line only";
      EXPECT_EQ(shown.terminal.substr(shown.terminal.size() - kErase.size()), kErase);
      EXPECT_EQ(cursor_line(shown.terminal), "");
    }
  }
}

TEST(ProgressOnTerminal, NothingOnStandardErrorElsewhere) {
  const struct {
    const char* what;
    bool err_on_terminal;
    const char* term;
  } cases[] = {
      {"dumb terminal", true, "dumb"},
      {"TERM unset", true, nullptr},
      {"TERM empty", true, ""},
      {"standard error a file", false, "xterm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    write_tree(tmp);
    const RunResult plain = run_protodiag({"src", "plain.svg"}, tmp.path());
    const TerminalRunResult quiet = run_protodiag_on_terminal({"src", "quiet.svg"}, tmp.path(),
                                                              {c.err_on_terminal, c.term, ""});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, plain.out);
    EXPECT_EQ(quiet.terminal, "");
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(read_file(tmp.at("quiet.svg")), read_file(tmp.at("plain.svg")));
  }
}

TEST(ProgressOnTerminal, InterruptErasesTheLine) {
  // One parent with 2,000 children: the pushes make the placement last long
  // enough to be interrupted in the middle.
  TempDir tmp;
  tmp.write("src/root.li", "section header\n+ name := root;\n");
  for (int i = 0; i < 2000; ++i) {
    std::string name = "c";
    name += std::to_string(i);
    tmp.write("src/" + name + ".li",
              "section header\n+ name := " + name + ";\nsection inherit\n- p:root;\n");
  }
  TerminalOptions options;
  options.interrupt_after = "Placement des boites: ";
  const TerminalRunResult run = run_protodiag_on_terminal({"src", "out.svg"}, tmp.path(), options);
  EXPECT_EQ(run.status, 128 + SIGINT);
  ASSERT_GE(run.terminal.size(), kErase.size());
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - kErase.size()), kErase);
  EXPECT_EQ(cursor_line(run.terminal), "");
}

}  // namespace
}  // namespace protodiag::e2e
