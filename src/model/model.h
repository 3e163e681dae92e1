// The class model: what the parser extracts from the source tree and every
// later stage reads. One FICHIER per source file read; slots are split into
// methods and attributes, each with a visibility.
//
// Case rule: prototype names, parent names and types are upper case; slot and
// argument names are lower case (the whole source is lower-cased on loading).
#ifndef PROTODIAG_MODEL_MODEL_H_
#define PROTODIAG_MODEL_MODEL_H_

#include <cstdint>
#include <vector>

#include "support/byte_string.h"

namespace protodiag {

// PUBLIC: slot of a "public" section; PRIVATE: of a "private" section;
// PROTECTED: of the section named after the prototype itself.
enum class Visibilite { PUBLIC, PRIVATE, PROTECTED };

struct ATTRIBUT {
  STRING nom;   // lower case, spaces and line feeds removed
  STRING type;  // upper case, spaces and line feeds removed
  Visibilite visibilite = Visibilite::PUBLIC;
};

// A list of attributes plus the box-text fields that the layout fills
// (largeur: longest line in bytes, nb_lignes: one per slot, texte: the lines,
// each ending in "\n"). The parser leaves them 0 / 0 / empty.
struct ENS_ATTRIBUTS {
  std::vector<ATTRIBUT> items;
  int64_t largeur = 0;
  int64_t nb_lignes = 0;
  STRING texte;
};

struct METHODE {
  STRING nom;               // first word of the signature; "<" stored as "c", "&" as 0xE9
  STRING type;              // result type, upper case; "VOID" when none
  ENS_ATTRIBUTS arguments;  // one per argument name, in signature order
  Visibilite visibilite = Visibilite::PUBLIC;
};

struct ENS_METHODES {
  std::vector<METHODE> items;
  int64_t largeur = 0;
  int64_t nb_lignes = 0;
  STRING texte;
};

// Parent names in order of first appearance; no two equal.
using ENS_PARENTS = std::vector<STRING>;

struct FICHIER {
  STRING nom;  // upper case prototype name; may be empty
  ENS_METHODES methodes;
  ENS_ATTRIBUTS attributs;
  ENS_PARENTS parents;
  // The path of the source file as the walk printed it; the page shows it.
  STRING source_path;
};

// Records in walk order.
using ENS_FICHIERS = std::vector<FICHIER>;

// What the boxes show, as the command line's third argument selects it.
struct SlotOptions {
  bool option = false;  // "-simple": no slots
  bool ou = false;      // "-public": public slots only
};

// The parser's state for the file being parsed.
struct PARSING {
  STRING contenu;       // loaded, lower-cased, then cleaned text
  bool option = false;  // "-simple": no slots
  bool ou = false;      // "-public": public slots only
};

}  // namespace protodiag

#endif  // PROTODIAG_MODEL_MODEL_H_
