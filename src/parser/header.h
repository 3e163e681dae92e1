// The prototype's identity: its name from the header section and its parent
// names from the inheritance section. Both take what lies between fixed
// delimiters and never check the syntax around them.
#ifndef PROTODIAG_PARSER_HEADER_H_
#define PROTODIAG_PARSER_HEADER_H_

#include "model/model.h"

namespace protodiag {

// The bytes after the first ":=" that follows the first "name" of the header
// section, up to the next ";" (or to the byte before a "->" that comes
// first), lower case, spaces and line feeds removed; empty when no ";"
// follows the ":=". A missing "name" or ":=" is not an error: its position
// counts as 0, so without "name" the ":=" is searched for from the section's
// fourth byte (1-based), and without ":=" the name starts at its second byte.
// Precondition: the text has been cleaned by nettoie_source.
STRING get_nom(const PARSING& parsing);

// The type of every declaration colon of the inheritance section (the bytes
// after the colon up to the next ":=", else the next ";", else the next "<";
// up to the end of the section when none follows), spaces and line feeds
// removed, upper case, no two equal, in order of first appearance.
// Precondition: as for get_nom.
ENS_PARENTS get_parents(const PARSING& parsing);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_HEADER_H_
