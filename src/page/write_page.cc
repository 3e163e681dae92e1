/*
 * Decides from the output path whether a page is wanted, and writes that page by streaming the
 * data block between two fixed pieces of markup into one open file.
 */
#include "page/write_page.h"

#include "output/svg_file.h"
#include "page/page_assets.h"
#include "page/page_data.h"

namespace protodiag {
namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view lower_suffix) {
  if (text.size() < lower_suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - lower_suffix.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    // Only text is folded here, so lower_suffix must already be in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_suffix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_page_path(std::string_view path) {
  return ends_with_ignoring_case(path, ".html") || ends_with_ignoring_case(path, ".htm");
}

Status write_page(SVG_CREATOR& creator, const STRING& title, FileSystem& fs, Progress* progress,
                  bool route_ahead, size_t lead) {
  SVG_FILE file;
  Status status = open_svg_file(creator.chemin, fs, &file);
  // When the output cannot be opened, no arrow is routed and no clearance counter steps.
  if (!status.is_ok()) return status;
  ecrire(file, kPageBeforeData);
  write_page_data(
      creator, title, [&file](std::string_view piece) { ecrire(file, piece); }, progress,
      route_ahead, lead);
  ecrire(file, kPageAfterData);
  return close_svg_file(file);
}

}  // namespace protodiag
