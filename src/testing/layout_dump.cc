/*
 * Writes a layout as lines of text, naming boxes by their position in the placement order instead
 * of by address, so that dumps of two separate layouts can be equal.
 */
#include "testing/layout_dump.h"

#include <unordered_map>

namespace protodiag {

std::string dump_layout(const SVG_CREATOR& creator) {
  std::unordered_map<const FORME_RECTANGLE*, size_t> rank;
  // All ranks are assigned before any box is printed, because a voisin may come later in the order
  // than the box that lists it.
  for (size_t r = 0; r < creator.rectangles.size(); ++r) rank[creator.rectangles[r]] = r;
  std::string out;
  auto number = [&](int64_t v) {
    out += std::to_string(v);
    out += ' ';
  };
  for (const FORME_RECTANGLE* b : creator.rectangles) {
    out += "box '" + b->fichier->nom + "' ";
    number(b->x);
    number(b->y);
    number(b->largeur);
    number(b->hauteur);
    number(b->marge_x);
    number(b->marge_y);
    out += "->";
    for (const FORME_RECTANGLE* v : b->voisins) {
      out += ' ';
      // at() throws for a voisin that is not among the rectangles, instead of printing a made-up
      // rank.
      out += std::to_string(rank.at(v));
    }
    out += '\n';
  }
  out += "cursor ";
  number(creator.x_courant);
  number(creator.y_courant);
  out += '\n';
  for (const FICHIER& f : creator.fichiers) {
    out += "text '" + f.nom + "' ";
    number(f.attributs.largeur);
    number(f.attributs.nb_lignes);
    number(f.methodes.largeur);
    number(f.methodes.nb_lignes);
    out += '\n' + f.attributs.texte + f.methodes.texte;
  }
  return out;
}

}  // namespace protodiag
