/*
 * Sizes a prototype's box from its name and slot text, which is either built first or taken as it
 * stands.
 */
#include "layout/cree_rectangle.h"

#include <algorithm>

namespace protodiag {

FORME_RECTANGLE cree_rectangle(FICHIER& fichier) {
  build_box_text(fichier);
  return box_of_built_text(fichier);
}

FORME_RECTANGLE box_of_built_text(FICHIER& fichier) {
  FORME_RECTANGLE box;
  box.fichier = &fichier;
  box.hauteur = fichier.attributs.nb_lignes + fichier.methodes.nb_lignes + kFrameLines;
  // Twice the name's bytes, or the widest slot line if that is wider.
  box.largeur = std::max({2 * static_cast<int64_t>(fichier.nom.size()), fichier.methodes.largeur,
                          fichier.attributs.largeur});
  return box;
}

}  // namespace protodiag
