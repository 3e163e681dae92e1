/*
 * Turns one file's text into a record by running each phase in order over the shared
 * parsing.contenu.
 */
#include "parser/parse_source.h"

#include <utility>

#include "parser/get_section.h"
#include "parser/header.h"
#include "parser/nettoie_source.h"
#include "parser/slots.h"

namespace protodiag {

FICHIER parse_source_text(PARSING& parsing, STRING text) {
  parsing.contenu = std::move(text);
  parsing.contenu.push_back('\n');
  to_lower_ascii(parsing.contenu);
  nettoie_source(parsing);

  FICHIER fichier;
  STRING nom = get_nom(parsing);  // lower case: also the own-name section's name
  fichier.parents = get_parents(parsing);
  parse_slots(parsing, nom, &fichier.methodes, &fichier.attributs);
  // Only now, since parse_slots needs the lower-case name to match headings in the lower-cased
  // text.
  to_upper_ascii(nom);
  fichier.nom = std::move(nom);
  return fichier;
}

}  // namespace protodiag
