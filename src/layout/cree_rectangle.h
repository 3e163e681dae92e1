// Box content: the attribute and method lines of a prototype and the size of
// its box in characters and text lines.
#ifndef PROTODIAG_LAYOUT_CREE_RECTANGLE_H_
#define PROTODIAG_LAYOUT_CREE_RECTANGLE_H_

#include "layout/box.h"
#include "model/box_text.h"

namespace protodiag {

// A new unplaced box for the prototype (x and y 0, no voisins, both
// clearance counters 10). Rewrites the largeur, nb_lignes and texte of the
// prototype's attributs and methodes from scratch (build_box_text), so
// calling it again on the same prototype leaves the same text and gives the
// same box.
FORME_RECTANGLE cree_rectangle(FICHIER& fichier);

// The same box for a prototype whose box text is built already (and whose
// slot records may be gone): only sized, the text left as it is.
FORME_RECTANGLE box_of_built_text(FICHIER& fichier);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_CREE_RECTANGLE_H_
