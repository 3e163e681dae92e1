// protodiag: draws the class diagram of a tree of prototype sources as SVG.
#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "launcher/out_of_memory.h"
#include "launcher/run.h"
#include "launcher/terminal_progress.h"
#include "support/cpu_budget.h"
#include "support/file_system.h"
#include "support/text_sink.h"

namespace {

// Under an address-space limit (ulimit -v), the threads allocate from one
// arena. The C library would give each thread that allocates an arena of
// its own, which reserves 64 MiB of address space and keeps it to the end:
// under the limit the walk's threads would then fail, or leave the later
// stages short, where one thread succeeds. Without a limit the reservation
// costs nothing and the arenas spare the threads waiting for each other's
// allocations (one shared arena makes the walk a third slower).
void share_one_arena() {
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
  ::mallopt(M_ARENA_MAX, 1);
#endif
}

bool address_space_limited() {
  struct rlimit limit;
  return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

int main(int argc, char** argv) {
  // Neither sink allocates: once memory has run out, what the run printed
  // and the message still go out. Standard output's buffer is in static
  // storage, there from the start: on the stack, it would take the stack
  // past what the system maps for it at the start, and under an
  // address-space limit a stack that cannot grow ends the process with
  // SIGSEGV. Standard error takes one message at most, unbuffered.
  static char out_buffer[1 << 16];
  protodiag::FdSink out(1, out_buffer);
  protodiag::FdSink err(2, {});
  std::optional<protodiag::TerminalProgress> terminal;
  const int status = protodiag::unless_out_of_memory(out, [&] {
    const bool limited = address_space_limited();
    if (limited) share_one_arena();
    // A progress line only on a terminal; elsewhere nothing goes to standard error.
    if (protodiag::progress_wanted(::isatty(2) == 1, std::getenv("TERM"))) {
      terminal.emplace(2, protodiag::same_terminal(1, 2) ? &out : nullptr);
    }
    std::vector<std::string> args(argv, argv + argc);
    protodiag::RunSettings settings;
    settings.layout = std::getenv("PROTODIAG_LAYOUT");
    settings.err = &err;
    settings.keep_records = true;
    settings.progress = terminal ? &*terminal : nullptr;
    settings.address_space_limited = limited;
    // Under an address-space limit the walk keeps to the calling thread:
    // threads' allocations interleave in the heap, and the heap they leave
    // can be a few KiB larger than one thread's, enough to fail a later
    // stage just above the least limit one thread needs.
    settings.threads = limited ? 1
                               : protodiag::walk_threads(protodiag::usable_cpus(
                                     protodiag::affinity_cpus(),
                                     protodiag::cgroup_cpu_limit(protodiag::real_file_system())));
    return protodiag::run(args, protodiag::real_file_system(), out, settings);
  });
  // The line goes before the last messages reach a terminal it may share.
  if (terminal) terminal->finish();
  out.flush();
  err.flush();
  // The records of a run live until the process ends; skip tearing them down.
  std::_Exit(status);
}
