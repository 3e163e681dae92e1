/*
 * Keeps write failures in the file's failed flag, so callers can write without checking and learn
 * the outcome from close_svg_file. Writing and closing both need a successful open, since they use
 * stream directly.
 */
#include "output/svg_file.h"

#include "support/path_name.h"

namespace protodiag {

std::string output_name(const std::string& path) { return name_after_last_slash(path); }

Status open_svg_file(const std::string& path, FileSystem& fs, SVG_FILE* file) {
  file->nom = output_name(path);
  file->curseur = 0;
  file->failed = false;
  if (!fs.open_for_writing(path, &file->stream).is_ok()) {
    file->stream.reset();
    return Status::failure(StatusCode::kOutputNotOpen, file->nom);
  }
  return Status::ok();
}

void ecrire(SVG_FILE& file, std::string_view text) {
  // Counts text even when its write is refused or skipped.
  file.curseur += static_cast<int64_t>(text.size());
  if (file.failed) return;
  if (!file.stream->write(text).is_ok()) file.failed = true;
}

Status close_svg_file(SVG_FILE& file) {
  // Closes even after a failed write, so the stream is released either way.
  const bool closed = file.stream->close().is_ok();
  file.stream.reset();
  file.curseur = 0;
  if (file.failed || !closed) return Status::failure(StatusCode::kOutputNotWritten, file.nom);
  return Status::ok();
}

}  // namespace protodiag
