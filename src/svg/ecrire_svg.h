// The SVG document writer: header with the document size, one fragment per
// box (the box, then its arrows) in placement order, footer.
#ifndef PROTODIAG_SVG_ECRIRE_SVG_H_
#define PROTODIAG_SVG_ECRIRE_SVG_H_

#include <cstdint>

#include "layout/box.h"
#include "support/byte_string.h"
#include "support/file_system.h"
#include "support/progress.h"
#include "support/status.h"

namespace protodiag {

// Writes the document to creator.chemin. On failure the status message is the
// user's message ("File <name> not open!\n'" or "File <name> not written!\n'").
// Steps the boxes' clearance counters as the arrows are routed, and reports
// every routed arrow to progress (when given) as kRouting, of all the arrows.
// With route_ahead, the arrows are routed on a thread of their own, ahead of
// the writing (ArrowRoutes); the document is the same.
// Precondition: every box of creator.rectangles has its fichier set.
Status ecrire_svg(SVG_CREATOR& creator, FileSystem& fs, Progress* progress = nullptr,
                  bool route_ahead = false);

// The document's first bytes, for a diagram of the given boxes: the XML
// declaration and the svg element, sized to the boxes plus a 20 pixel margin,
// with the group that holds every box and arrow opened.
STRING svg_header(const ENS_RECTANGLES& rectangles);

// Closes the group and the svg element.
inline constexpr char kSvgFooter[] = "</g> </svg>\n";

}  // namespace protodiag

#endif  // PROTODIAG_SVG_ECRIRE_SVG_H_
