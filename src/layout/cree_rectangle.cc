#include "layout/cree_rectangle.h"

#include <algorithm>

namespace protodiag {
namespace {

// Records a finished line (without its newline) in the text fields.
template <typename List>
void add_line(const STRING& line, List& list) {
  list.largeur = std::max<int64_t>(list.largeur, static_cast<int64_t>(line.size()));
  list.nb_lignes += 1;
  list.texte.append(line);
  list.texte.push_back('\n');
}

template <typename List>
void reset_text(List& list) {
  list.largeur = 0;
  list.nb_lignes = 0;
  list.texte.clear();
}

void build_attribute_text(ENS_ATTRIBUTS& attributs) {
  reset_text(attributs);
  STRING line;
  for (const ATTRIBUT& a : attributs.items) {
    line.clear();
    line.push_back(visibility_character(a.visibilite));
    line.append(a.nom);
    line.push_back(':');
    line.append(a.type);
    add_line(line, attributs);
  }
}

void build_method_text(ENS_METHODES& methodes) {
  reset_text(methodes);
  STRING line;
  for (const METHODE& m : methodes.items) {
    line.clear();
    line.push_back(visibility_character(m.visibilite));
    line.append(m.nom);
    line.push_back('(');
    for (size_t i = 0; i < m.arguments.items.size(); ++i) {
      if (i > 0) line.push_back(',');
      line.append(m.arguments.items[i].type);
    }
    line.append("):");
    line.append(m.type);
    add_line(line, methodes);
  }
}

}  // namespace

char visibility_character(Visibilite visibilite) {
  switch (visibilite) {
    case Visibilite::PUBLIC:
      return '+';
    case Visibilite::PRIVATE:
      return '-';
    case Visibilite::PROTECTED:
      return '*';
  }
  return '+';
}

FORME_RECTANGLE cree_rectangle(FICHIER& fichier) {
  build_attribute_text(fichier.attributs);
  build_method_text(fichier.methodes);
  FORME_RECTANGLE box;
  box.fichier = &fichier;
  box.hauteur = fichier.attributs.nb_lignes + fichier.methodes.nb_lignes + kFrameLines;
  box.largeur = std::max({2 * static_cast<int64_t>(fichier.nom.size()), fichier.methodes.largeur,
                          fichier.attributs.largeur});
  return box;
}

}  // namespace protodiag
