// The writer's output file: created or emptied in place at opening, written
// sequentially, and checked at closing, so that a failed write is reported
// rather than lost.
#ifndef PROTODIAG_OUTPUT_SVG_FILE_H_
#define PROTODIAG_OUTPUT_SVG_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "support/status.h"

namespace protodiag {

struct SVG_FILE {
  std::string nom;  // the part of the path after its last "/" (all of it when none)
  std::unique_ptr<OutputFile> stream;
  int64_t curseur = 0;  // bytes handed to the stream so far
  bool failed = false;  // a write was refused; later writes are skipped
};

// The name used in the user's messages for an output path.
std::string output_name(const std::string& path);

// Opens path for writing. Fails with kOutputNotOpen and the output's name.
Status open_svg_file(const std::string& path, FileSystem& fs, SVG_FILE* file);

// Writes text at curseur (the end of what was written) and advances curseur.
void ecrire(SVG_FILE& file, std::string_view text);

// Flushes and closes. Fails with kOutputNotWritten and the output's name
// when any write since opening, or the closing, failed.
Status close_svg_file(SVG_FILE& file);

}  // namespace protodiag

#endif  // PROTODIAG_OUTPUT_SVG_FILE_H_
