// Sections of a cleaned source text: every section opened by the word
// "section" followed by a name, joined in text order.
#ifndef PROTODIAG_PARSER_GET_SECTION_H_
#define PROTODIAG_PARSER_GET_SECTION_H_

#include <string_view>

#include "model/model.h"

namespace protodiag {

// The bodies of all sections whose name starts with `name` (compared
// lower-cased), joined; empty when there is none. Precondition: the text has
// been cleaned by nettoie_source.
STRING get_section(const PARSING& parsing, std::string_view name);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_GET_SECTION_H_
