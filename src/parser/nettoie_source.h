// Cleaning of a loaded source text: string literals, comments and every
// outermost parenthesised group (with the byte that follows it) are removed.
#ifndef PROTODIAG_PARSER_NETTOIE_SOURCE_H_
#define PROTODIAG_PARSER_NETTOIE_SOURCE_H_

#include "model/model.h"

namespace protodiag {

// Cleans parsing.contenu in place. Precondition: the text is loaded and
// lower-cased.
void nettoie_source(PARSING& parsing);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_NETTOIE_SOURCE_H_
