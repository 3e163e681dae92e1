// Test-only: a canonical text form of the class model records, one line per
// record, every string quoted with its unusual bytes escaped, so that tests
// can state a whole parse result as one expected string and see every
// difference (including stray spaces, tabs and line feeds) in a failure.
//
//   nom "POINT"
//   parent "OBJECT"
//   methode public "put" "BOOLEAN"
//     argument public "v" "INTEGER"
//   attribut private "x" "INTEGER"
//
// Box-text fields are shown only when they differ from 0 / 0 / empty.
#ifndef PROTODIAG_TESTING_FICHIER_DUMP_H_
#define PROTODIAG_TESTING_FICHIER_DUMP_H_

#include <string>
#include <string_view>

#include "model/model.h"

namespace protodiag {

// The bytes between double quotes; '"', '\\', bytes below 0x20 (as \n, \t or
// \xHH) and bytes from 0x7F up (as \xHH) are escaped.
std::string quote_bytes(std::string_view bytes);

const char* visibilite_name(Visibilite visibilite);

std::string dump_parents(const ENS_PARENTS& parents);
std::string dump_attributs(const ENS_ATTRIBUTS& attributs);
std::string dump_methodes(const ENS_METHODES& methodes);
std::string dump_fichier(const FICHIER& fichier);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_FICHIER_DUMP_H_
