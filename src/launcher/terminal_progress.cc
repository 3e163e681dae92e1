#include "launcher/terminal_progress.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

namespace protodiag {
namespace {

constexpr std::chrono::milliseconds kInterval(100);

// The terminal while a line shows there, else -1; read by the signal handler.
volatile std::sig_atomic_t g_showing_fd = -1;

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that takes nothing more: nothing to do about it
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Erases the line, then lets the signal do what it would have done (the
// handler is installed with SA_RESETHAND; the signal raised again is
// delivered when the handler returns).
extern "C" void erase_and_raise_again(int signal_number) {
  const int fd = g_showing_fd;
  if (fd >= 0) write_all(fd, kEraseLine);
  std::raise(signal_number);
}

// For the signals that end a process by default, unless they are ignored or
// handled already (the handlers stay; once the line is erased they only pass
// the signal on).
void erase_on_terminating_signals() {
  for (int signal_number : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL) continue;
    struct sigaction erase {};
    erase.sa_handler = erase_and_raise_again;
    erase.sa_flags = SA_RESETHAND;
    sigemptyset(&erase.sa_mask);
    ::sigaction(signal_number, &erase, nullptr);
  }
}

unsigned terminal_columns(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void append(ProgressLine& line, std::string_view text) {
  const size_t n = std::min(text.size(), sizeof line.bytes - line.size);
  std::memcpy(line.bytes + line.size, text.data(), n);
  line.size += n;
}

void append(ProgressLine& line, uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  append(line, std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

}  // namespace

ProgressLine progress_line(ProgressStage stage, uint64_t done, uint64_t total, unsigned columns) {
  ProgressLine line;
  append(line, "\r");
  append(line,
         stage == ProgressStage::kPlacement ? "Placement des boites: " : "Trace des fleches: ");
  append(line, done);
  append(line, "/");
  append(line, total);
  const size_t text_size = line.size - 1;
  if (columns > 0 && text_size >= columns) line.size = columns;  // "\r" and columns - 1
  append(line, "\x1b[K");
  return line;
}

bool progress_wanted(bool is_terminal, const char* term) {
  return is_terminal && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool same_terminal(int fd_a, int fd_b) {
  struct stat a {};
  struct stat b {};
  if (::isatty(fd_a) != 1 || ::isatty(fd_b) != 1) return false;
  if (::fstat(fd_a, &a) != 0 || ::fstat(fd_b, &b) != 0) return false;
  return a.st_rdev == b.st_rdev;
}

TerminalProgress::TerminalProgress(int fd, FdSink* shared_out) : fd_(fd), shared_out_(shared_out) {}

TerminalProgress::~TerminalProgress() { finish(); }

void TerminalProgress::start() {
  started_ = true;
  if (shared_out_ != nullptr) {
    shared_out_->flush();
    if (shared_out_->line_open()) write_all(fd_, "\n");
  }
  erase_on_terminating_signals();
}

void TerminalProgress::advance(ProgressStage stage, uint64_t done, uint64_t total) {
  const auto now = std::chrono::steady_clock::now();
  if (showing_ && stage == stage_ && now - shown_at_ < kInterval) return;
  if (!started_) start();
  // Before the line: an interrupt that comes as it is written erases it too.
  g_showing_fd = fd_;
  write_all(fd_, progress_line(stage, done, total, terminal_columns(fd_)).view());
  showing_ = true;
  stage_ = stage;
  shown_at_ = now;
}

void TerminalProgress::finish() {
  if (!showing_) return;
  write_all(fd_, kEraseLine);
  showing_ = false;
  g_showing_fd = -1;
}

}  // namespace protodiag
