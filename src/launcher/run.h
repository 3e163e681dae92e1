// The run sequence of one invocation: command line, directory walk with
// parsing, consolidation, layout, SVG document (or the page, for an output
// name that asks for it).
#ifndef PROTODIAG_LAUNCHER_RUN_H_
#define PROTODIAG_LAUNCHER_RUN_H_

#include <string>
#include <vector>

#include "support/file_system.h"
#include "support/progress.h"
#include "support/status.h"
#include "support/text_sink.h"

namespace protodiag {

inline constexpr int exit_success_code = 0;
inline constexpr int exit_failure_code = 1;

// Arguments longer than this are cut to it before any use.
inline constexpr size_t kMaxArgumentBytes = 1025;

// What a run takes from outside its command line.
struct RunSettings {
  // The value of the environment variable PROTODIAG_LAYOUT, which selects
  // the layout: unset (nullptr), empty or "exact" for the exact one,
  // "packed" for the packed one. Any other value stops the run before
  // anything is read or written, with a message on err.
  const char* layout = nullptr;
  // Standard error; nothing is written there when it is null.
  TextSink* err = nullptr;
  // Leaves the model and the boxes allocated when run returns: a process
  // about to exit need not spend time tearing down the records of a large
  // tree.
  bool keep_records = false;
  // The placement of the boxes and the routing of the arrows report here,
  // when given.
  Progress* progress = nullptr;
  // Threads that read and parse the source files; fs must allow several
  // reads at once when there are more than one.
  unsigned threads = 1;
  // The process runs under an address-space limit (ulimit -v): the arrows
  // are then routed on the writer's thread, so that no thread takes room a
  // one-thread run would need.
  bool address_space_limited = false;
};

// Runs the tool on args (args[0] is the program name) and returns the exit
// status. Every message but the one on the layout setting goes to out.
int run(const std::vector<std::string>& args, FileSystem& fs, TextSink& out,
        const RunSettings& settings = {});

// The threads for reading and parsing the sources, given the CPUs the
// process may use (usable_cpus): one a CPU, up to a few, past which the
// walk's own listing and the memory's bandwidth leave them waiting. One
// means the calling thread alone, with the arrows routed on it too.
unsigned walk_threads(unsigned cpus);

// The user's message for a failure (Latin-1 bytes, ending as printed); empty
// for a success or a system error, which no caller passes on as they are.
std::string user_message(const Status& status);

// Prints user_message(status) to out, in its parts: through a sink that
// allocates nothing (FdSink), the message goes out whatever memory is left.
void print_user_message(TextSink& out, const Status& status);

// The usage text and the notice, as printed (Latin-1 bytes).
extern const char kUsageText[];
extern const char kNotice[];
extern const char kBadLayoutMessage[];
// The message of a run that ran out of memory, user_message's for
// kOutOfMemory, ready before it is needed.
extern const char kOutOfMemoryMessage[];

}  // namespace protodiag

#endif  // PROTODIAG_LAUNCHER_RUN_H_
