// Straightforward forms of the SVG writer's arrows and document, for tests
// only, over the straightforward routing: each arrow's text written out
// literally, the document's size taken in its own loop. The fast writer must
// give the same bytes and leave the same clearance counters.
#ifndef PROTODIAG_SVG_ECRIRE_SVG_REFERENCE_H_
#define PROTODIAG_SVG_ECRIRE_SVG_REFERENCE_H_

#include "layout/box.h"
#include "routing/collision_reference.h"
#include "support/byte_string.h"

namespace protodiag {

STRING get_fleche_reference(FORME_RECTANGLE& child, FORME_RECTANGLE& parent,
                            const ENS_RECTANGLES& all, CollisionTrace& trace);

// Totals over the arrows of one document.
struct DocumentTrace {
  int arrows = 0;
  int detoured = 0;  // arrows bent at least once
  int depth_cuts = 0;
  int calls_cuts = 0;
  int most_calls = 0;
};

// The whole document for creator, as ecrire_svg would write it.
STRING document_reference(SVG_CREATOR& creator, DocumentTrace* trace);

}  // namespace protodiag

#endif  // PROTODIAG_SVG_ECRIRE_SVG_REFERENCE_H_
