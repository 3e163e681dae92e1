// Helpers for end-to-end tests: a temporary directory tree made on disk, and
// a run of the real protodiag binary that captures its standard output and
// exit status.
#ifndef PROTODIAG_TESTS_E2E_UTIL_H_
#define PROTODIAG_TESTS_E2E_UTIL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace protodiag::e2e {

// The temporary directory of the unit tests serves here too.
using protodiag::TempDir;

struct RunResult {
  std::string out;  // standard output, bytes
  std::string err;  // standard error, bytes
  int status = -1;  // exit status, or 128 + signal number
};

// Runs the protodiag binary with the arguments (not counting the program
// name) in the working directory cwd (empty: the test's own). When
// `unprivileged` is set, the binary runs as user and group 65534 (through
// setpriv), for permission cases under root.
RunResult run_protodiag(const std::vector<std::string>& args, const std::string& cwd = "",
                        bool unprivileged = false);

// As run_protodiag, but the binary is killed when it has run for
// timeout_seconds; the status is then 128 + SIGKILL. For cases where the
// fault to catch is a hang.
RunResult run_protodiag_with_timeout(const std::vector<std::string>& args, int timeout_seconds,
                                     const std::string& cwd = "", bool unprivileged = false);

// What a run may use, when less than the test itself: an address-space
// limit (setrlimit RLIMIT_AS, as `ulimit -v` and `prlimit --as` set it),
// the CPUs of its affinity mask (as `taskset -c` sets it) and a limit on
// its open files (RLIMIT_NOFILE, as `ulimit -n` sets it; the descriptors
// the test leaves open count).
struct RunLimits {
  uint64_t address_space_bytes = 0;  // 0: no limit of its own
  std::vector<int> cpus;             // empty: the test's own mask
  uint64_t open_files = 0;           // 0: no limit of its own
};

// As run_protodiag, within the limits. When max_threads is given, the
// child's thread count (/proc/PID/status) is read every millisecond while
// it runs, and the largest seen is stored there.
RunResult run_protodiag_within(const std::vector<std::string>& args, const RunLimits& limits,
                               const std::string& cwd = "", int* max_threads = nullptr);

// The CPUs of the test's own affinity mask, in increasing order.
std::vector<int> own_cpus();

// A run whose standard error may be a terminal.
struct TerminalOptions {
  bool err_on_terminal = true;  // else standard error goes to a file
  const char* term = "xterm";   // the TERM variable; nullptr: unset
  // When set, SIGINT is sent to the binary once the terminal has received
  // these bytes.
  std::string interrupt_after;
};

struct TerminalRunResult {
  std::string out;       // standard output (always a file), bytes
  std::string err;       // standard error when it is a file, bytes
  std::string terminal;  // every byte the terminal received
  int status = -1;       // exit status, or 128 + signal number
};

// Runs the binary as run_protodiag does, but on a pseudo-terminal 80
// columns wide, in raw mode (the bytes arrive as written). The binary is
// killed after 300 seconds.
TerminalRunResult run_protodiag_on_terminal(const std::vector<std::string>& args,
                                            const std::string& cwd,
                                            const TerminalOptions& options = {});

// The programs that check an SVG document beyond this project's own code,
// each with the Debian package that has it.
struct SvgChecker {
  const char* program;
  const char* package;
};
inline constexpr SvgChecker kSvgCheckers[] = {{"xmllint", "libxml2-utils"},
                                              {"rsvg-convert", "librsvg2-bin"}};

// Empty when the SVG file at path passes `xmllint --noout` and renders with
// `rsvg-convert` (drawn at 512 x 512 pixels); otherwise what failed. A check
// whose program is not on PATH is not made: see skip_for_missing_svg_checkers.
std::string svg_problem(const std::string& path);

// The checkers of kSvgCheckers that are not on PATH, as the reason a test
// skips: "xmllint is not on PATH (apt-get install libxml2-utils), ...";
// empty when both are there.
std::string missing_svg_checkers();

// Marks the running test skipped, with missing_svg_checkers() as the reason,
// when a checker is not on PATH: a test that checks a document with them
// calls it after its other checks, which still run and can still fail it.
void skip_for_missing_svg_checkers();

// The path of the binary under test.
std::string protodiag_binary();

// True when permission cases can be tested: either not root, or setpriv
// is available to drop root.
bool can_test_permissions();
bool running_as_root();

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// True when the program is on PATH.
bool have_program(const std::string& name);

// Runs a shell command line; returns its exit status.
int shell(const std::string& command);

// A directory of symbolic links, made under dir, to every program on PATH
// but those named in `hidden` (the first of each name, as PATH finds it):
// PATH set to it is the test's PATH without them.
std::string path_hiding(const TempDir& dir, const std::vector<std::string>& hidden);

// The first lines a run prints for the directory argument: the progress line
// and the notice.
std::string head(const std::string& argument);

// Whether the walk reads the file of that name as a source (it ends in ".li").
bool is_source_name(const std::string& name);

// The names of a directory in the system's listing order, without "." and "..".
std::vector<std::string> listing(const std::string& directory);

// The progress lines of a walk of a tree that has no faults: depth first, in
// listing order, links never followed.
std::string progress_lines(const std::string& directory);

// Sets (or, given nullopt, removes) PROTODIAG_LAYOUT for the runs made while
// it lives; the binary inherits the test's environment.
class LayoutSetting {
 public:
  explicit LayoutSetting(const std::optional<std::string>& value);
  ~LayoutSetting();
  LayoutSetting(const LayoutSetting&) = delete;
  LayoutSetting& operator=(const LayoutSetting&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace protodiag::e2e

#endif  // PROTODIAG_TESTS_E2E_UTIL_H_
