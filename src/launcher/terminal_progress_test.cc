/*
 * Checks the progress line without a terminal: progress_line and progress_wanted are called
 * directly, and TerminalProgress writes into a pipe whose bytes take() reads back. A pipe has no
 * window size, so the width counts as unknown and the lines come uncut. Reading empties the pipe,
 * so each expectation covers just the bytes written since the previous one.
 */
#include "launcher/terminal_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <string>

namespace protodiag {
namespace {

TEST(ProgressLine, StageAndCountBetweenReturnAndClear) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  const struct {
    ProgressStage stage;
    uint64_t done;
    uint64_t total;
    unsigned columns;
    std::string line;
  } cases[] = {
      {ProgressStage::kPlacement, 1, 3, 80, "\rPlacement des boites: 1/3\x1b[K"},
      {ProgressStage::kRouting, 12, 4567, 0, "\rTrace des fleches: 12/4567\x1b[K"},
      // Cut to one column less than the terminal has.
      {ProgressStage::kPlacement, 1234, 10000, 20, "\rPlacement des boite\x1b[K"},
      {ProgressStage::kRouting, 1, 10, 24, "\rTrace des fleches: 1/10\x1b[K"},
      {ProgressStage::kRouting, 1, 10, 23, "\rTrace des fleches: 1/1\x1b[K"},
      {ProgressStage::kPlacement, kMax, kMax, 0,
       "\rPlacement des boites: 18446744073709551615/18446744073709551615\x1b[K"},
  };
  // "Trace des fleches: 1/10" is 23 characters long: it fits whole in 24 columns and loses its
  // last digit in 23. The largest counts take 67 bytes with the control sequences, within the 96
  // of ProgressLine.
  for (const auto& c : cases) {
    EXPECT_EQ(progress_line(c.stage, c.done, c.total, c.columns).view(), c.line);
  }
}

TEST(ProgressWanted, OnTerminalsThatKnowTheSequences) {
  EXPECT_TRUE(progress_wanted(true, "xterm"));
  EXPECT_TRUE(progress_wanted(true, "linux"));
  EXPECT_FALSE(progress_wanted(true, "dumb"));
  EXPECT_FALSE(progress_wanted(true, ""));
  EXPECT_FALSE(progress_wanted(true, nullptr));
  EXPECT_FALSE(progress_wanted(false, "xterm"));
}

// The bytes written so far to the pipe's write end, read without waiting.
std::string take(int read_end) {
  std::string bytes;
  char buffer[512];
  ssize_t n = 0;
  while ((n = ::read(read_end, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  return bytes;
}

struct Pipe {
  // Without O_NONBLOCK, take() would wait for good on an emptied pipe whose write end is still
  // open; with it, read returns -1 and the loop ends.
  Pipe() { EXPECT_EQ(::pipe2(ends, O_NONBLOCK), 0); }
  ~Pipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

TEST(TerminalProgress, ShowsAtEachStageStartThenAtMostTenTimesASecond) {
  Pipe terminal;
  TerminalProgress progress(terminal.ends[1], nullptr);
  progress.finish();
  EXPECT_EQ(take(terminal.ends[0]), "") << "nothing shows: nothing to erase";
  progress.advance(ProgressStage::kPlacement, 1, 3);
  // Same stage, less than 100 ms after the first report: dropped. The next one shows at once
  // because the stage changes.
  progress.advance(ProgressStage::kPlacement, 2, 3);
  progress.advance(ProgressStage::kRouting, 1, 2);
  EXPECT_EQ(take(terminal.ends[0]),
            "\rPlacement des boites: 1/3\x1b[K\rTrace des fleches: 1/2\x1b[K");
  ::usleep(120000);
  progress.advance(ProgressStage::kRouting, 2, 2);
  EXPECT_EQ(take(terminal.ends[0]), "\rTrace des fleches: 2/2\x1b[K");
  progress.finish();
  // Nothing shows any more, so this call writes nothing and a single erase is expected.
  progress.finish();
  EXPECT_EQ(take(terminal.ends[0]), "\r\x1b[K");
}

TEST(TerminalProgress, SharedOutputIsFlushedAndItsOpenLineEnded) {
  Pipe terminal;
  Pipe output;
  char buffer[1 << 16];
  FdSink out(output.ends[1], buffer);
  // The text ends without a newline, so its line is open and the terminal gets "\n" before the
  // progress line.
  out.print("src/a.li\nNULL");
  TerminalProgress progress(terminal.ends[1], &out);
  progress.advance(ProgressStage::kPlacement, 1, 1);
  EXPECT_EQ(take(output.ends[0]), "src/a.li\nNULL");
  EXPECT_EQ(take(terminal.ends[0]), "\n\rPlacement des boites: 1/1\x1b[K");
  progress.finish();
}

}  // namespace
}  // namespace protodiag
