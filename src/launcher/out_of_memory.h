// How a run that runs out of memory ends: after what it printed, the
// out-of-memory message, and exit_failure_code. Nothing here allocates, so
// that it works however little memory is left.
#ifndef PROTODIAG_LAUNCHER_OUT_OF_MEMORY_H_
#define PROTODIAG_LAUNCHER_OUT_OF_MEMORY_H_

#include <new>

#include "support/text_sink.h"

namespace protodiag {

// Prints kOutOfMemoryMessage to out, after what it holds; returns
// exit_failure_code. The caller flushes out, as after any run.
int report_out_of_memory(FdSink& out) noexcept;

// Returns body(), the exit status of a run that prints to out, or, when it
// throws std::bad_alloc, report_out_of_memory's. The run throws nothing
// else: anything else is a fault of its own, and ends the process.
template <typename Body>
int unless_out_of_memory(FdSink& out, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return report_out_of_memory(out);
  }
}

}  // namespace protodiag

#endif  // PROTODIAG_LAUNCHER_OUT_OF_MEMORY_H_
