// Slots of the public, private and own-name sections, split into methods and
// attributes with their visibility.
#ifndef PROTODIAG_PARSER_SLOTS_H_
#define PROTODIAG_PARSER_SLOTS_H_

#include "model/model.h"

namespace protodiag {

// Methods of the public, then private, then own-name (`nom`, lower case)
// sections; none with parsing.option, public only with parsing.ou.
ENS_METHODES parse_methodes(const PARSING& parsing, const STRING& nom);

// Attributes, with the same section order and option rules.
ENS_ATTRIBUTS parse_attributs(const PARSING& parsing, const STRING& nom);

// One ATTRIBUT per name of one declaration "a,b:type". Precondition: the text
// holds at least one ":".
ENS_ATTRIBUTS get_attribut(STRING declaration, Visibilite visibilite);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_SLOTS_H_
