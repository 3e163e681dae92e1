// Cleaning of a loaded source text: string literals, comments and every
// outermost parenthesised group are removed, so that later searches for
// sections and slots never see code bodies, argument lists or type parameters
// in parentheses, or words inside literals and comments. What follows a group
// stays: in `+ name := ARRAY(V);` the ";" still ends the name.
#ifndef PROTODIAG_PARSER_NETTOIE_SOURCE_H_
#define PROTODIAG_PARSER_NETTOIE_SOURCE_H_

#include "model/model.h"

namespace protodiag {

// Cleans parsing.contenu in place. Precondition: the text is loaded and
// lower-cased.
//
// The rules are those of a left-to-right scan that removes stretches from the
// text as it goes, every test ("preceded by a backslash", "between two
// apostrophes") looking at the text as it stands after the earlier removals.
// A string literal without its closing quote, or a block comment without its
// "*/", is left in place: its opening byte counts as an ordinary byte.
// Runs in one pass, linear in the size of the text.
void nettoie_source(PARSING& parsing);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_NETTOIE_SOURCE_H_
