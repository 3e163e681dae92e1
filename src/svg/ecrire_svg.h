// The SVG document writer: header with the document size, one fragment per
// box (the box, then its arrows) in placement order, footer.
#ifndef PROTODIAG_SVG_ECRIRE_SVG_H_
#define PROTODIAG_SVG_ECRIRE_SVG_H_

#include "layout/box.h"
#include "support/file_system.h"
#include "support/status.h"

namespace protodiag {

// Writes the document to creator.chemin. On failure the status message is the
// user's message ("File <name> not open!\n'" or "File <name> not written!\n'").
// Steps the boxes' clearance counters as the arrows are routed.
Status ecrire_svg(SVG_CREATOR& creator, FileSystem& fs);

}  // namespace protodiag

#endif  // PROTODIAG_SVG_ECRIRE_SVG_H_
