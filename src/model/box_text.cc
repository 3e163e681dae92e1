/*
 * Renders slot records into box text in two passes over each list: the first measures the lines,
 * the second appends them. The size functions must count exactly the bytes the builders append, so
 * a change to the line format belongs in both. Building comes before release_slot_items, since a
 * build from emptied lists leaves empty text.
 */
#include "model/box_text.h"

#include <algorithm>
#include <vector>

namespace protodiag {
namespace {

size_t attribute_line_size(const ATTRIBUT& a) { return 1 + a.nom.size() + 1 + a.type.size(); }

// The final 2 is for "):". With nom "add", two INT arguments and type VOID, the line is
// "+add(INT,INT):VOID": 11 bytes without arguments, 6 for their types and 1 comma, 18 in all.
size_t method_line_size(const METHODE& m) {
  size_t size = 1 + m.nom.size() + 1 + m.type.size() + 2;
  const std::vector<ATTRIBUT>& arguments = m.arguments.items;
  for (const ATTRIBUT& a : arguments) size += a.type.size();
  // With no arguments, the unsigned 0 - 1 would wrap and take a byte off size.
  if (!arguments.empty()) size += arguments.size() - 1;  // the commas
  return size;
}

// Sizes first, so that each text is one allocation of its exact size.
template <typename List, typename LineSize>
void reset_text(List& list, LineSize line_size) {
  list.largeur = 0;
  list.nb_lignes = 0;
  size_t total = 0;
  for (const auto& item : list.items) {
    const size_t size = line_size(item);
    list.largeur = std::max<int64_t>(list.largeur, static_cast<int64_t>(size));
    // The line feed counts in the buffer's size but not in largeur.
    total += size + 1;
  }
  list.nb_lignes = static_cast<int64_t>(list.items.size());
  STRING().swap(list.texte);
  list.texte.reserve(total);
}

void build_attribute_text(ENS_ATTRIBUTS& attributs) {
  reset_text(attributs, attribute_line_size);
  STRING& out = attributs.texte;
  for (const ATTRIBUT& a : attributs.items) {
    out.push_back(visibility_character(a.visibilite));
    out.append(a.nom);
    out.push_back(':');
    out.append(a.type);
    out.push_back('\n');
  }
}

void build_method_text(ENS_METHODES& methodes) {
  reset_text(methodes, method_line_size);
  STRING& out = methodes.texte;
  for (const METHODE& m : methodes.items) {
    out.push_back(visibility_character(m.visibilite));
    out.append(m.nom);
    out.push_back('(');
    for (size_t i = 0; i < m.arguments.items.size(); ++i) {
      if (i > 0) out.push_back(',');
      out.append(m.arguments.items[i].type);
    }
    out.append("):");
    out.append(m.type);
    out.push_back('\n');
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
  // Reached only by a value outside the enumerators.
  return '+';
}

void build_box_text(FICHIER& fichier) {
  build_attribute_text(fichier.attributs);
  build_method_text(fichier.methodes);
}

// Swapped with empty vectors, so that their memory goes back now.
void release_slot_items(FICHIER& fichier) {
  std::vector<METHODE>().swap(fichier.methodes.items);
  std::vector<ATTRIBUT>().swap(fichier.attributs.items);
}

}  // namespace protodiag
