/*
 * Writes the whole document in one pass: header, then for each box a fragment holding the box and
 * its arrows, then the footer. The shapes come from ArrowRoutes, which is consumed in step with
 * the walk over the boxes and their voisins.
 */
#include "svg/ecrire_svg.h"

#include <algorithm>

#include "output/diagram_size.h"
#include "output/number_text.h"
#include "output/svg_file.h"
#include "routing/arrow_routes.h"
#include "svg/arrow_svg.h"
#include "svg/box_svg.h"

namespace protodiag {

STRING svg_header(const ENS_RECTANGLES& rectangles) {
  int64_t width = 0;
  int64_t height = 0;
  diagram_size(rectangles, &width, &height);
  STRING header =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"";
  append_in(width, header);
  header.append("\" height=\"");
  append_in(height, header);
  header.append("\"> <g>\n");
  return header;
}

Status ecrire_svg(SVG_CREATOR& creator, FileSystem& fs, Progress* progress, bool route_ahead) {
  SVG_FILE file;
  Status status = open_svg_file(creator.chemin, fs, &file);
  if (!status.is_ok()) return status;

  ecrire(file, svg_header(creator.rectangles));
  // Positions are final here, so one index serves every arrow.
  ArrowRoutes routes(creator.rectangles, route_ahead);
  const uint64_t arrows = arrow_count(creator.rectangles);
  uint64_t routed = 0;
  STRING fragment;
  for (FORME_RECTANGLE* box : creator.rectangles) {
    // One buffer serves all the boxes; without this, earlier fragments would be written again.
    fragment.clear();
    append_rectangle(*box, fragment);
    for (size_t i = 0; i < box->voisins.size(); ++i) {
      // next() is not told which arrow is wanted, so it must be called exactly once per voisins
      // entry, in this order.
      append_arrow_text(routes.next(), fragment);
      advance(progress, ProgressStage::kRouting, ++routed, arrows);
    }
    ecrire(file, fragment);
  }
  ecrire(file, kSvgFooter);
  // The results of the writes above are not looked at one by one; a refused write is reported
  // through this status.
  return close_svg_file(file);
}

}  // namespace protodiag
