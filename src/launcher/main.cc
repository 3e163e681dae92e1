// protodiag: draws the class diagram of a tree of prototype sources as SVG.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "launcher/run.h"
#include "support/file_system.h"
#include "support/text_sink.h"

int main(int argc, char** argv) {
  protodiag::FdSink out(1);
  protodiag::FdSink err(2);
  int status = protodiag::exit_failure_code;
  try {
    std::vector<std::string> args(argv, argv + argc);
    protodiag::RunSettings settings;
    settings.layout = std::getenv("PROTODIAG_LAYOUT");
    settings.err = &err;
    settings.keep_records = true;
    status = protodiag::run(args, protodiag::real_file_system(), out, settings);
  } catch (const std::bad_alloc&) {
    out.print("M\xe9moire insuffisante!\n");
    status = protodiag::exit_failure_code;
  }
  out.flush();
  err.flush();
  // The records of a run live until the process ends; skip tearing them down.
  std::_Exit(status);
}
