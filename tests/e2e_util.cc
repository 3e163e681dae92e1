#include "e2e_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "launcher/run.h"

namespace protodiag::e2e {
namespace fs = std::filesystem;

std::string protodiag_binary() {
  const char* env = std::getenv("PROTODIAG_BINARY");
  // An empty variable counts as unset and falls back to the compiled-in path. A relative path is
  // resolved after the child's chdir, so it would depend on cwd.
  if (env && *env) return env;
  return PROTODIAG_BINARY;
}

bool running_as_root() { return ::geteuid() == 0; }

bool have_program(const std::string& name) {
  return shell("command -v " + name + " >/dev/null 2>&1") == 0;
}

bool can_test_permissions() { return !running_as_root() || have_program("setpriv"); }

int shell(const std::string& command) {
  int rc = std::system(command.c_str());
  // A shell ended by a signal gives plain 128, without the signal number that exit_status_of adds.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128;
}

std::string path_hiding(const TempDir& dir, const std::vector<std::string>& hidden) {
  const std::string bin = dir.at("path-hiding");
  dir.mkdir("path-hiding");
  const char* path = std::getenv("PATH");
  std::istringstream entries(path != nullptr ? path : "");
  std::string entry;
  while (std::getline(entries, entry, ':')) {
    if (entry.empty() || entry[0] != '/') continue;
    for (const std::string& name : listing(entry)) {
      if (std::find(hidden.begin(), hidden.end(), name) != hidden.end()) continue;
      // A name met again further down PATH is the one PATH would not find.
      (void)::symlink((entry + "/" + name).c_str(), (bin + "/" + name).c_str());
    }
  }
  return bin;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  // Using lstat means that a dangling symbolic link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {

std::string drain(int fd) {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// Files that take a child's standard output and error. Files rather than
// pipes, so that a large output can never block the child while the parent
// waits.
class CapturedOutput {
  // First: the descriptors below are opened from them.
  char out_name_[32] = "/tmp/protodiag-out-XXXXXX";
  char err_name_[32] = "/tmp/protodiag-err-XXXXXX";

 public:
  const int out_fd;
  const int err_fd;

  // mkstemp replaces the X's in the name arrays in place, so the destructor unlinks the files that
  // were really created.
  CapturedOutput() : out_fd(::mkstemp(out_name_)), err_fd(::mkstemp(err_name_)) {}
  ~CapturedOutput() {
    ::close(out_fd);
    ::close(err_fd);
    ::unlink(out_name_);
    ::unlink(err_name_);
  }
  // A copy would close the same descriptors and unlink the same names a second time.
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // What the child wrote, once it has ended.
  void collect(std::string* out, std::string* err) const {
    ::lseek(out_fd, 0, SEEK_SET);
    ::lseek(err_fd, 0, SEEK_SET);
    *out = drain(out_fd);
    *err = drain(err_fd);
  }
};

// The exit status, or 128 + the signal that ended the child.
int exit_status_of(int wstatus) {
  // For example, a child killed by SIGKILL (9) gives 137.
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// The Threads: line of /proc/PID/status; 0 when it cannot be read.
int thread_count(pid_t pid) {
  const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("\nThreads:");
  if (at == std::string::npos) return 0;
  return std::atoi(status.c_str() + at + 9);
}

// Waits for the child; kills it once timeout_seconds have passed (0: never).
// When max_threads is given, the child's thread count is read every
// millisecond while it runs, and the largest seen is stored there.
int wait_for(pid_t pid, int timeout_seconds, int* max_threads = nullptr) {
  int wstatus = 0;
  if (timeout_seconds <= 0 && max_threads == nullptr) {
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return wstatus;
  }
  if (max_threads != nullptr) *max_threads = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  for (;;) {
    if (max_threads != nullptr) *max_threads = std::max(*max_threads, thread_count(pid));
    const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) return wstatus;
    if (done < 0 && errno != EINTR) return wstatus;
    if (timeout_seconds > 0 && std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
      }
      return wstatus;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(max_threads != nullptr ? 1 : 5));
  }
}

// Starts argv[0] with the rest of argv: its output goes to `captured`, its
// standard input is /dev/null, it runs in cwd (when given) within `limits`.
pid_t start_child(std::vector<std::string>& argv, const CapturedOutput& captured,
                  const std::string& cwd, const RunLimits& limits) {
  // Built before the fork: the child only makes system calls.
  std::vector<char*> raw;
  raw.reserve(argv.size() + 1);
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  cpu_set_t mask;
  CPU_ZERO(&mask);
  for (int cpu : limits.cpus) CPU_SET(cpu, &mask);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(captured.out_fd, 1);
    ::dup2(captured.err_fd, 2);
    int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, 0);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (!limits.cpus.empty() && ::sched_setaffinity(0, sizeof mask, &mask) != 0) ::_exit(125);
    if (limits.address_space_bytes != 0) {
      struct rlimit limit;
      limit.rlim_cur = limits.address_space_bytes;
      limit.rlim_max = limits.address_space_bytes;
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(124);
    }
    if (limits.open_files != 0) {
      struct rlimit limit;
      limit.rlim_cur = limits.open_files;
      limit.rlim_max = limits.open_files;
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(123);
    }
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  return pid;
}

// How one run of the binary goes, beside its arguments.
struct RunOptions {
  std::string cwd;            // empty: the test's own
  bool unprivileged = false;  // as user and group 65534 when the test is root
  int timeout_seconds = 0;    // 0: never killed
  RunLimits limits;
  int* max_threads = nullptr;  // when given, the most threads seen
};

// The one runner of the binary behind every run_protodiag form.
RunResult run_child(const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> argv;
  if (options.unprivileged && running_as_root()) {
    argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  argv.push_back(protodiag_binary());
  argv.insert(argv.end(), args.begin(), args.end());
  const CapturedOutput captured;
  const pid_t pid = start_child(argv, captured, options.cwd, options.limits);
  const int wstatus = wait_for(pid, options.timeout_seconds, options.max_threads);
  RunResult result;
  captured.collect(&result.out, &result.err);
  result.status = exit_status_of(wstatus);
  return result;
}

}  // namespace

std::vector<int> own_cpus() {
  std::vector<int> cpus;
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &mask)) cpus.push_back(cpu);
  }
  return cpus;
}

RunResult run_protodiag_within(const std::vector<std::string>& args, const RunLimits& limits,
                               const std::string& cwd, int* max_threads) {
  return run_child(args, {cwd, false, 0, limits, max_threads});
}

RunResult run_protodiag(const std::vector<std::string>& args, const std::string& cwd,
                        bool unprivileged) {
  return run_child(args, {cwd, unprivileged, 0, {}, nullptr});
}

RunResult run_protodiag_with_timeout(const std::vector<std::string>& args, int timeout_seconds,
                                     const std::string& cwd, bool unprivileged) {
  return run_child(args, {cwd, unprivileged, timeout_seconds, {}, nullptr});
}

namespace {

// The test's environment with TERM replaced by `term` (nullptr: removed).
std::vector<std::string> environment_with_term(const char* term) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // Comparing five characters includes the "=", so a variable such as TERMINFO is kept.
    if (std::strncmp(*e, "TERM=", 5) != 0) env.emplace_back(*e);
  }
  if (term != nullptr) env.push_back(std::string("TERM=") + term);
  return env;
}

// The result is valid only while the strings live unchanged; the closing null pointer is what
// execve needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> raw;
  raw.reserve(strings.size() + 1);
  for (std::string& s : strings) raw.push_back(s.data());
  raw.push_back(nullptr);
  return raw;
}

// Reads the terminal until every writer has closed it (the read fails with
// EIO) or the deadline passes; interrupts the child once when the bytes
// hold `interrupt_after`.
std::string read_terminal(int master, pid_t child, const std::string& interrupt_after) {
  std::string bytes;
  // An empty text would be found at position 0 of any bytes, so it is treated as already handled
  // and no signal is sent.
  bool interrupted = interrupt_after.empty();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd ready = {master, POLLIN, 0};
    // The 100 ms limit brings the loop back to the deadline check while the terminal is silent.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    // The search covers all bytes so far, because the awaited text may be split between two reads.
    if (!interrupted && bytes.find(interrupt_after) != std::string::npos) {
      ::kill(child, SIGINT);
      interrupted = true;
    }
  }
  ::kill(child, SIGKILL);
  return bytes;
}

}  // namespace

TerminalRunResult run_protodiag_on_terminal(const std::vector<std::string>& args,
                                            const std::string& cwd,
                                            const TerminalOptions& options) {
  std::vector<std::string> argv = {protodiag_binary()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = environment_with_term(options.term);
  std::vector<char*> raw_argv = pointers(argv);
  std::vector<char*> raw_env = pointers(env);

  int master = -1;
  int slave = -1;
  // Raw mode turns output processing off, so a "\n" does not arrive as "\r\n".
  struct termios raw {};
  ::cfmakeraw(&raw);
  struct winsize size = {24, 80, 0, 0};
  if (::openpty(&master, &slave, nullptr, &raw, &size) != 0) throw std::runtime_error("openpty");
  const CapturedOutput captured;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(captured.out_fd, 1);
    ::dup2(options.err_on_terminal ? slave : captured.err_fd, 2);
    int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, 0);
    ::close(master);
    ::close(slave);
    ::signal(SIGINT, SIG_DFL);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(raw_argv[0], raw_argv.data(), raw_env.data());
    ::_exit(127);
  }
  ::close(slave);
  TerminalRunResult result;
  // The terminal is drained before the wait, since a child writing to a full terminal buffer would
  // block. The parent's slave end must be closed first: while it is open, the read does not fail
  // with EIO and the loop would run to its deadline.
  result.terminal = read_terminal(master, pid, options.interrupt_after);
  ::close(master);
  // No limit is needed here: read_terminal kills the child itself when its deadline passes.
  const int wstatus = wait_for(pid, 0);
  captured.collect(&result.out, &result.err);
  result.status = exit_status_of(wstatus);
  return result;
}

std::string svg_problem(const std::string& path) {
  const std::string quoted = "'" + path + "'";
  if (have_program("xmllint") && shell("xmllint --noout " + quoted + " 2>/dev/null") != 0) {
    return "xmllint rejects " + path;
  }
  if (have_program("rsvg-convert") &&
      // A fixed small picture: a huge diagram must not need a huge surface.
      shell("rsvg-convert -w 512 -h 512 " + quoted + " >/dev/null 2>/dev/null") != 0) {
    return "rsvg-convert cannot render " + path;
  }
  return "";
}

std::string missing_svg_checkers() {
  std::string missing;
  int count = 0;
  for (const SvgChecker& checker : kSvgCheckers) {
    if (have_program(checker.program)) continue;
    if (count++ > 0) missing += "; ";
    missing +=
        std::string(checker.program) + " is not on PATH (apt-get install " + checker.package + ")";
  }
  if (count > 0)
    missing +=
        count == 1 ? ": the SVG was not checked with it" : ": the SVG was not checked with them";
  return missing;
}

void skip_for_missing_svg_checkers() {
  const std::string missing = missing_svg_checkers();
  if (!missing.empty()) GTEST_SKIP() << missing;
}

std::string head(const std::string& argument) {
  return "Parsing du dossier: " + argument + "\n" + kNotice;
}

bool is_source_name(const std::string& name) {
  // The bare name ".li" counts as a source, while "upper.LI" does not.
  return name.size() >= 3 && name.compare(name.size() - 3, 3, ".li") == 0;
}

std::vector<std::string> listing(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  // A directory that cannot be opened looks like an empty one.
  if (dir == nullptr) return names;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string progress_lines(const std::string& directory) {
  // Depth first with a stack of its own: a test tree may nest deeper than a
  // call stack would.
  struct Open {
    std::string path;
    std::vector<std::string> names;
    size_t next = 0;
  };
  std::string lines;
  std::vector<Open> open;
  open.push_back({directory, listing(directory)});
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.names.size()) {
      open.pop_back();
      continue;
    }
    const std::string& name = top.names[top.next++];
    std::string path = top.path + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      std::vector<std::string> names = listing(path);
      open.push_back({std::move(path), std::move(names)});
    } else if (is_source_name(name)) {
      lines += path + "\n";
    }
  }
  return lines;
}

namespace {
constexpr const char* kLayoutVariable = "PROTODIAG_LAYOUT";
}  // namespace

LayoutSetting::LayoutSetting(const std::optional<std::string>& value) {
  const char* old = std::getenv(kLayoutVariable);
  // The value is copied before setenv or unsetenv can invalidate the pointer. An empty old_ means
  // the variable was unset, which differs from set to "".
  if (old != nullptr) old_ = old;
  if (value) {
    ::setenv(kLayoutVariable, value->c_str(), 1);
  } else {
    ::unsetenv(kLayoutVariable);
  }
}

// Restores the state found at construction, so nested settings unwind correctly when destroyed in
// reverse order.
LayoutSetting::~LayoutSetting() {
  if (old_) {
    ::setenv(kLayoutVariable, old_->c_str(), 1);
  } else {
    ::unsetenv(kLayoutVariable);
  }
}

}  // namespace protodiag::e2e
