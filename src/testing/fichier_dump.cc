/*
 * Builds the text form of the class model by appending one line per record. dump_fichier joins the
 * parts in a fixed order: name, parents, methods, then attributes. Names, types and box texts go
 * through quote_bytes, so a line feed inside one of them cannot be mistaken for the end of a
 * record.
 */
#include "testing/fichier_dump.h"

#include <cstdio>

namespace protodiag {

namespace {

// kind brings its own indentation, as in "  argument" for the arguments of a method.
void dump_attribut_line(const char* kind, const ATTRIBUT& a, std::string& out) {
  out += kind;
  out += ' ';
  out += visibilite_name(a.visibilite);
  out += ' ' + quote_bytes(a.nom) + ' ' + quote_bytes(a.type) + '\n';
}

// A template because attribute lists, method lists and argument lists all have largeur, nb_lignes
// and texte.
template <typename List>
void dump_box_text(const char* indent, const List& list, std::string& out) {
  if (list.largeur == 0 && list.nb_lignes == 0 && list.texte.empty()) return;
  out += indent;
  out += "box-text " + std::to_string(list.largeur) + ' ' + std::to_string(list.nb_lignes) + ' ' +
         quote_bytes(list.texte) + '\n';
}

}  // namespace

std::string quote_bytes(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    // Where char is signed, 0xE9 would otherwise widen to a negative int and not print as E9.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      // The longest result is four characters and the terminating zero, as in \xE9.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + '"';
}

const char* visibilite_name(Visibilite visibilite) {
  switch (visibilite) {
    case Visibilite::PUBLIC:
      return "public";
    case Visibilite::PRIVATE:
      return "private";
    case Visibilite::PROTECTED:
      return "protected";
  }
  // Reached by a value that none of the cases names.
  return "?";
}

std::string dump_parents(const ENS_PARENTS& parents) {
  std::string out;
  for (const STRING& p : parents) out += "parent " + quote_bytes(p) + '\n';
  return out;
}

std::string dump_attributs(const ENS_ATTRIBUTS& attributs) {
  std::string out;
  for (const ATTRIBUT& a : attributs.items) dump_attribut_line("attribut", a, out);
  dump_box_text("", attributs, out);
  return out;
}

std::string dump_methodes(const ENS_METHODES& methodes) {
  std::string out;
  for (const METHODE& m : methodes.items) {
    out += "methode ";
    out += visibilite_name(m.visibilite);
    out += ' ' + quote_bytes(m.nom) + ' ' + quote_bytes(m.type) + '\n';
    for (const ATTRIBUT& a : m.arguments.items) dump_attribut_line("  argument", a, out);
    dump_box_text("  ", m.arguments, out);
  }
  dump_box_text("", methodes, out);
  return out;
}

std::string dump_fichier(const FICHIER& fichier) {
  return "nom " + quote_bytes(fichier.nom) + '\n' + dump_parents(fichier.parents) +
         dump_methodes(fichier.methodes) + dump_attributs(fichier.attributs);
}

}  // namespace protodiag
