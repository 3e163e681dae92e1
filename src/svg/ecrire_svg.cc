#include "svg/ecrire_svg.h"

#include <algorithm>

#include "svg/arrow.h"
#include "svg/box_svg.h"
#include "svg/collision.h"
#include "svg/number_text.h"
#include "svg/svg_file.h"

namespace protodiag {

STRING svg_header(const ENS_RECTANGLES& rectangles) {
  int64_t width = 0;
  int64_t height = 0;
  for (const FORME_RECTANGLE* box : rectangles) {
    width = std::max(width, right_edge(*box));
    height = std::max(height, bottom_edge(*box));
  }
  STRING header =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"";
  append_in(width + 20, header);
  header.append("\" height=\"");
  append_in(height + 20, header);
  header.append("\"> <g>\n");
  return header;
}

namespace {

uint64_t arrow_count(const ENS_RECTANGLES& rectangles) {
  uint64_t count = 0;
  for (const FORME_RECTANGLE* box : rectangles) count += box->voisins.size();
  return count;
}

}  // namespace

Status ecrire_svg(SVG_CREATOR& creator, FileSystem& fs, Progress* progress) {
  SVG_FILE file;
  Status status = open_svg_file(creator.chemin, fs, &file);
  if (!status.is_ok()) return status;

  ecrire(file, svg_header(creator.rectangles));
  // Positions are final here, so one index serves every arrow.
  Router router(creator.rectangles);
  const uint64_t arrows = arrow_count(creator.rectangles);
  uint64_t routed = 0;
  STRING fragment;
  for (FORME_RECTANGLE* box : creator.rectangles) {
    fragment.clear();
    append_rectangle(*box, fragment);
    for (FORME_RECTANGLE* parent : box->voisins) {
      append_arrow(*box, *parent, router, fragment);
      advance(progress, ProgressStage::kRouting, ++routed, arrows);
    }
    ecrire(file, fragment);
  }
  ecrire(file, kSvgFooter);
  return close_svg_file(file);
}

}  // namespace protodiag
