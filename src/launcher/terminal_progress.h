// The progress line of a run on a terminal. One line on standard error names
// the stage and its count ("Placement des boites: 1234/10000", "Trace des
// fleches: 12/4567") and is rewritten in place (carriage return, text, clear
// to end of line) when a stage starts and then at most ten times a second.
// finish() erases it; so does a SIGINT or SIGTERM that ends the process while
// it shows. The text is plain ASCII.
#ifndef PROTODIAG_LAUNCHER_TERMINAL_PROGRESS_H_
#define PROTODIAG_LAUNCHER_TERMINAL_PROGRESS_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/progress.h"
#include "support/text_sink.h"

namespace protodiag {

// Clears the line the cursor is on and leaves the cursor at its start.
inline constexpr std::string_view kEraseLine = "\r\x1b[K";

// The bytes that show one report: carriage return, the text, clear to end of
// line. On a terminal `columns` wide the text is cut to columns - 1
// characters, so that it never wraps (columns 0: width unknown, no cut).
struct ProgressLine {
  char bytes[96];
  size_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};
ProgressLine progress_line(ProgressStage stage, uint64_t done, uint64_t total, unsigned columns);

// Whether a stream suits a progress line: it is a terminal, and the terminal
// type `term` (the TERM variable, nullptr when unset) is one that knows the
// control sequences: anything but unset, empty or "dumb".
bool progress_wanted(bool is_terminal, const char* term);

// Whether the two descriptors lead to the same terminal.
bool same_terminal(int fd_a, int fd_b);

// Only one may exist at a time: the signal handlers share its state.
class TerminalProgress final : public Progress {
 public:
  // fd: the terminal. shared_out: standard output when it reaches the same
  // terminal, else nullptr; before the line first shows it is flushed, and a
  // line it left open is ended, so that what it printed stays on the screen.
  TerminalProgress(int fd, FdSink* shared_out);
  ~TerminalProgress() override;
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void advance(ProgressStage stage, uint64_t done, uint64_t total) override;

  // Erases the line if one shows. Allocates nothing; may be called again.
  void finish();

 private:
  void start();

  int fd_;
  FdSink* shared_out_;
  bool started_ = false;
  bool showing_ = false;
  ProgressStage stage_ = ProgressStage::kPlacement;
  std::chrono::steady_clock::time_point shown_at_;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAUNCHER_TERMINAL_PROGRESS_H_
