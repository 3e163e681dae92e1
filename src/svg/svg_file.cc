/*
 * Opens, writes and closes an SVG output file: a failed write is only remembered, and
 * ferme_svg_file reports it.
 */
#include "svg/svg_file.h"

#include "support/path_name.h"

namespace protodiag {

std::string output_name(const std::string& chemin) { return name_after_last_slash(chemin); }

Status ouvre_svg_file(const std::string& chemin, FileSystem& fs, SVG_FILE* file) {
  file->nom = output_name(chemin);
  file->curseur = 0;
  file->failed = false;
  if (!fs.open_for_writing(chemin, &file->flux).is_ok()) {
    file->flux.reset();
    return Status::error("File " + file->nom + " not open!\n'");
  }
  return Status::ok();
}

void ecrire(SVG_FILE& file, std::string_view text) {
  // Counts the bytes asked for, even after a failure.
  file.curseur += static_cast<int64_t>(text.size());
  if (file.failed) return;
  if (!file.flux->write(text).is_ok()) file.failed = true;
}

Status ferme_svg_file(SVG_FILE& file) {
  // Closed even after a failed write, so the stream is released either way.
  const bool closed = file.flux->close().is_ok();
  file.flux.reset();
  file.curseur = 0;
  if (file.failed || !closed) return Status::error("File " + file.nom + " not written!\n'");
  return Status::ok();
}

}  // namespace protodiag
