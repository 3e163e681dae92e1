// The run sequence of one invocation: command line, directory walk with
// parsing, consolidation, layout, SVG document.
#ifndef PROTODIAG_LAUNCHER_RUN_H_
#define PROTODIAG_LAUNCHER_RUN_H_

#include <string>
#include <vector>

#include "support/file_system.h"
#include "support/progress.h"
#include "support/text_sink.h"

namespace protodiag {

inline constexpr int exit_success_code = 0;
inline constexpr int exit_failure_code = 1;

// Arguments longer than this are cut to it before any use.
inline constexpr size_t kMaxArgumentBytes = 1025;

// Runs the tool on args (args[0] is the program name) and returns the exit
// status. Every message goes to out. With keep_records, the model and the
// boxes are left allocated when run returns: a process about to exit need
// not spend time tearing down the records of a large tree. The placement of
// the boxes and the routing of the arrows report to progress, when given.
int run(const std::vector<std::string>& args, FileSystem& fs, TextSink& out,
        bool keep_records = false, Progress* progress = nullptr);

// The usage text and the notice, as printed (Latin-1 bytes).
extern const char kUsageText[];
extern const char kNotice[];

}  // namespace protodiag

#endif  // PROTODIAG_LAUNCHER_RUN_H_
