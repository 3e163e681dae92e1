// Test-only: a diagram of boxes placed by hand, for the writer and routing
// tests. The boxes are listed in `creator.rectangles` in the order they are
// added; their prototypes are owned here, in a deque so that the boxes'
// pointers to them stay valid as more are added.
#ifndef PROTODIAG_TESTING_BOX_DIAGRAM_H_
#define PROTODIAG_TESTING_BOX_DIAGRAM_H_

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "layout/box.h"

namespace protodiag {

struct BoxDiagram {
  std::deque<FICHIER> fichiers;
  SVG_CREATOR creator;

  BoxDiagram() = default;
  explicit BoxDiagram(std::string path) { creator.chemin = std::move(path); }

  // A box of a new prototype named `nom`, with no voisins.
  FORME_RECTANGLE& add(int64_t x, int64_t y, int64_t largeur, int64_t hauteur,
                       std::string nom = "A") {
    FICHIER& fichier = fichiers.emplace_back();
    fichier.nom = std::move(nom);
    FORME_RECTANGLE& box = creator.boxes.emplace_back();
    box.fichier = &fichier;
    box.x = x;
    box.y = y;
    box.largeur = largeur;
    box.hauteur = hauteur;
    creator.rectangles.push_back(&box);
    return box;
  }
};

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_BOX_DIAGRAM_H_
