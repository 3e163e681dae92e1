// Sections of a cleaned source text. A section opens at any "section" that is
// followed, after spaces and line feeds, by the section's name (matched as a
// prefix, so whatever follows the name belongs to the body) and ends only at a
// "section" standing between spaces or line feeds.
#ifndef PROTODIAG_PARSER_GET_SECTION_H_
#define PROTODIAG_PARSER_GET_SECTION_H_

#include <string_view>

#include "model/model.h"

namespace protodiag {

// The bodies of all sections whose name starts with `name` (compared
// lower-cased), joined in text order with nothing between them; empty when
// there is none. A body that runs to the end of the text stops before its
// last byte (the line feed added on loading). Precondition: the text has been
// cleaned by nettoie_source.
//
// After an opening "section" that does not carry the name, the next search
// starts 8 bytes after the previous search start (not after the occurrence),
// so an occurrence directly following a rejected one can be skipped; this is
// part of the rule. Linear in the size of the text and of the name.
STRING get_section(const PARSING& parsing, std::string_view name);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_GET_SECTION_H_
