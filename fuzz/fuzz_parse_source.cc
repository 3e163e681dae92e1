// Fuzz target: one source text to one FICHIER, under the three option
// settings (none, "-simple", "-public"). Beyond the sanitizers' checks it
// asserts what every parsed record must satisfy whatever the text:
//  - names, parents and types obey the case rule and hold no spaces or line
//    feeds where the parser removes them; parents are unique;
//  - "-simple" keeps no slots, and "-public" keeps exactly the leading public
//    slots of the run without options;
//  - the name and parents do not depend on the options;
//  - parsing the same text again gives the same record (no state leaks from
//    one file to the next through the reused PARSING).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "model/model.h"
#include "parser/parse_source.h"

namespace protodiag {
namespace {

using fuzz::fail;
using fuzz::require;

bool has_byte(const STRING& s, char c) { return s.find(c) != STRING::npos; }

bool has_range(const STRING& s, char lo, char hi) {
  for (char c : s) {
    if (c >= lo && c <= hi) return true;
  }
  return false;
}

bool same(const ATTRIBUT& x, const ATTRIBUT& y) {
  return x.nom == y.nom && x.type == y.type && x.visibilite == y.visibilite;
}

bool same(const METHODE& x, const METHODE& y);

template <typename List>
bool same_items(const List& a, const List& b, size_t count) {
  if (a.items.size() < count || b.items.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!same(a.items[i], b.items[i])) return false;
  }
  return true;
}

template <typename List>
bool same_list(const List& a, const List& b) {
  return a.items.size() == b.items.size() && same_items(a, b, a.items.size());
}

bool same(const METHODE& x, const METHODE& y) {
  return x.nom == y.nom && x.type == y.type && x.visibilite == y.visibilite &&
         same_list(x.arguments, y.arguments);
}

bool same_fichier(const FICHIER& a, const FICHIER& b) {
  return a.nom == b.nom && a.parents == b.parents && same_list(a.attributs, b.attributs) &&
         same_list(a.methodes, b.methodes);
}

void check_attribut(const ATTRIBUT& a) {
  require(!has_byte(a.nom, ' ') && !has_byte(a.nom, '\n'), "attribute name with space/line feed");
  require(!has_byte(a.type, ' ') && !has_byte(a.type, '\n'), "attribute type with space/line feed");
  require(!has_range(a.nom, 'A', 'Z'), "attribute name not lower case");
  require(!has_range(a.type, 'a', 'z'), "attribute type not upper case");
}

void check_fichier(const FICHIER& f) {
  require(!has_byte(f.nom, ' ') && !has_byte(f.nom, '\n'), "name with space/line feed");
  require(!has_range(f.nom, 'a', 'z'), "name not upper case");
  for (size_t i = 0; i < f.parents.size(); ++i) {
    const STRING& p = f.parents[i];
    require(!has_byte(p, ' ') && !has_byte(p, '\n'), "parent with space/line feed");
    require(!has_range(p, 'a', 'z'), "parent not upper case");
    for (size_t j = 0; j < i; ++j) require(f.parents[j] != p, "parent listed twice");
  }
  for (const ATTRIBUT& a : f.attributs.items) check_attribut(a);
  for (const METHODE& m : f.methodes.items) {
    // The name is the signature's first word: cut at the first space or colon,
    // tabs turned into spaces, "<" and "&" replaced.
    for (char c : {' ', ':', '\t', '<', '&'}) require(!has_byte(m.nom, c), "method name byte");
    require(!has_range(m.nom, 'A', 'Z'), "method name not lower case");
    require(!has_range(m.type, 'a', 'z'), "method type not upper case");
    for (const ATTRIBUT& a : m.arguments.items) {
      check_attribut(a);
      require(a.visibilite == m.visibilite, "argument visibility differs from its method's");
    }
  }
  require(f.attributs.largeur == 0 && f.attributs.nb_lignes == 0 && f.attributs.texte.empty(),
          "parser filled the box text of attributes");
  require(f.methodes.largeur == 0 && f.methodes.nb_lignes == 0 && f.methodes.texte.empty(),
          "parser filled the box text of methods");
}

// The slots kept with "-public" are the leading public slots of the full run,
// and the full run holds no other public slot.
template <typename List>
void check_public_prefix(const List& full, const List& only_public) {
  require(only_public.items.size() <= full.items.size(), "-public kept more slots");
  for (size_t i = 0; i < full.items.size(); ++i) {
    bool in_prefix = i < only_public.items.size();
    require((full.items[i].visibilite == Visibilite::PUBLIC) == in_prefix,
            "public slots are not the leading group");
  }
  require(same_items(full, only_public, only_public.items.size()),
          "-public slot differs from the full run's");
}

FICHIER parse(const std::string& text, bool option, bool ou) {
  PARSING parsing;
  parsing.option = option;
  parsing.ou = ou;
  FICHIER f = parse_source_text(parsing, text);
  require(parsing.contenu.size() <= text.size() + 1, "cleaning made the text longer");
  return f;
}

}  // namespace
}  // namespace protodiag

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FICHIER full = parse(text, false, false);
  FICHIER simple = parse(text, true, false);
  FICHIER only_public = parse(text, false, true);
  for (const FICHIER* f : {&full, &simple, &only_public}) check_fichier(*f);

  require(simple.methodes.items.empty() && simple.attributs.items.empty(), "-simple kept slots");
  require(simple.nom == full.nom && only_public.nom == full.nom, "name depends on the options");
  require(simple.parents == full.parents && only_public.parents == full.parents,
          "parents depend on the options");
  check_public_prefix(full.methodes, only_public.methodes);
  check_public_prefix(full.attributs, only_public.attributs);

  // A reused PARSING must not carry anything from the previous file.
  PARSING reused;
  parse_source_text(reused, "section header + name := other; section public + q:x;");
  require(same_fichier(parse_source_text(reused, text), full), "reused PARSING changed the result");
  return 0;
}
