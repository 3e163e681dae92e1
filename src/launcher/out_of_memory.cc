/*
 * Turns exhausted memory into a printed message and a failing exit status.
 */
#include "launcher/out_of_memory.h"

#include "launcher/run.h"

namespace protodiag {

int report_out_of_memory(FdSink& out) noexcept {
  out.print(kOutOfMemoryMessage);
  return exit_failure_code;
}

}  // namespace protodiag
