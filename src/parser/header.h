// The prototype's identity: its name from the header section and its parent
// names from the inheritance section.
#ifndef PROTODIAG_PARSER_HEADER_H_
#define PROTODIAG_PARSER_HEADER_H_

#include "model/model.h"

namespace protodiag {

// The name between "name", ":=" and ";" of the header section, lower case,
// spaces and line feeds removed; possibly empty.
STRING get_nom(const PARSING& parsing);

// The declared types of the inheritance section, upper case, no two equal,
// in order of first appearance.
ENS_PARENTS get_parents(const PARSING& parsing);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_HEADER_H_
