// The text a prototype's box shows: one line per attribute ("+name:TYPE")
// and one per method ("+name(TYPE,TYPE):RESULT"), each ending in "\n", with
// the longest line's length and the number of lines, in the largeur,
// nb_lignes and texte fields of its attributs and methodes.
#ifndef PROTODIAG_MODEL_BOX_TEXT_H_
#define PROTODIAG_MODEL_BOX_TEXT_H_

#include "model/model.h"

namespace protodiag {

// The line character of a visibility: "+", "-" or "*".
char visibility_character(Visibilite visibilite);

// Rewrites the box-text fields of the prototype's attributs and methodes
// from its slot records, from scratch: calling it again leaves the same
// text. Each text is allocated at its exact size.
void build_box_text(FICHIER& fichier);

// Frees the slot records (the items of methodes and attributs), keeping the
// box text: what the boxes show, not what the sources said.
void release_slot_items(FICHIER& fichier);

}  // namespace protodiag

#endif  // PROTODIAG_MODEL_BOX_TEXT_H_
