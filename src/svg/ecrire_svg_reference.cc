/*
 * Builds a whole SVG document as one string. The page size is taken from the boxes first, because
 * it stands in the opening tag. Then the text of each box is followed by the arrows to its
 * voisins, routed one at a time as they are written. Boxes are passed on by non-const reference,
 * so the order of the loops is part of the result wherever routing changes a box.
 */
#include "svg/ecrire_svg_reference.h"

#include <algorithm>

#include "output/number_text.h"
#include "svg/box_svg.h"

namespace protodiag {

STRING get_fleche_reference(FORME_RECTANGLE& child, FORME_RECTANGLE& parent,
                            const ENS_RECTANGLES& all, CollisionTrace& trace) {
  const ArrowShape shape = shape_arrow_reference(child, parent, all, trace);
  const Route& route = shape.route;
  const Point l = route.back();
  const double px = shape.head_x, py = shape.head_y;

  STRING out;
  // A route of n points gives n - 1 lines: 3 points give 2.
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    out += "<line x1=\"";
    append_in(route[i].x, out);
    out += "\" y1=\"";
    append_in(route[i].y, out);
    out += "\" x2=\"";
    append_in(route[i + 1].x, out);
    out += "\" y2=\"";
    append_in(route[i + 1].y, out);
    out += "\" stroke=\"black\"/>\n";
  }
  out +=
      "<defs> <marker id=\"Triangle\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" "
      "markerUnits=\"strokeWidth\" markerWidth=\"15\" markerHeight=\"20\" ";
  out += "orient=\"auto\"> <path d=\"M 0 0 L 10 5 L 0 10 z\" /> </marker> </defs> <path d=\"M ";
  // The cast selects the append_in overload for double, which writes six decimals: 40 comes out as
  // 40.000000.
  append_in(static_cast<double>(l.x), out);
  out += " ";
  append_in(static_cast<double>(l.y), out);
  out += " L ";
  append_in(px, out);
  out += " ";
  append_in(py, out);
  out +=
      " \" fill=\"none\" stroke=\"black\" stroke-width=\"1\" marker-end=\"url(#Triangle)\"  />\n";
  return out;
}

STRING document_reference(SVG_CREATOR& creator, DocumentTrace* trace) {
  // Starting at 0 keeps boxes left of or above the page from making the size negative, and gives
  // an empty list a 20 by 20 page.
  int64_t width = 0, height = 0;
  for (FORME_RECTANGLE* box : creator.rectangles) {
    width = std::max(width, box->x + 7 * box->largeur);
    height = std::max(height, box->y + 12 * box->hauteur);
  }
  STRING out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"";
  out += "http://www.w3.org/2000/svg";
  out += "\" x=\"0\" y=\"0\" width=\"";
  append_in(width + 20, out);
  out += "\" height=\"";
  append_in(height + 20, out);
  out += "\"> <g>\n";
  for (FORME_RECTANGLE* box : creator.rectangles) {
    STRING fragment = get_rectangle(*box);
    for (FORME_RECTANGLE* parent : box->voisins) {
      // A fresh trace for each arrow, so that calls > 1 below speaks of this arrow alone.
      CollisionTrace arrow;
      fragment += get_fleche_reference(*box, *parent, creator.rectangles, arrow);
      if (trace != nullptr) {
        trace->arrows++;
        trace->detoured += arrow.calls > 1;
        trace->depth_cuts += arrow.depth_cut;
        trace->calls_cuts += arrow.calls_cut;
        // A maximum, not a sum. Nothing here resets trace, so a caller can gather several
        // documents in one.
        trace->most_calls = std::max(trace->most_calls, arrow.calls);
      }
    }
    out += fragment;
  }
  out += "</g> </svg>\n";
  return out;
}

}  // namespace protodiag
