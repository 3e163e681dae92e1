// Slots of the public, private and own-name sections, split into methods and
// attributes with their visibility.
//
// A slot starts at every slot sign of a section ("+", "-" or "*", unless it
// stands between two apostrophes or is the "-" of an arrow "<-") and ends at
// the next ":=" or ";". It is a method when an "<-" comes before that end,
// otherwise an attribute. Slots are not otherwise delimited: a slot sign
// inside a type or a default value starts a slot of its own.
#ifndef PROTODIAG_PARSER_SLOTS_H_
#define PROTODIAG_PARSER_SLOTS_H_

#include <cstddef>
#include <string_view>

#include "model/model.h"

namespace protodiag {

// Methods of the public, then private, then own-name (`nom`, lower case)
// sections; none with parsing.option, public only with parsing.ou.
// Precondition: the text has been cleaned by nettoie_source.
ENS_METHODES parse_methodes(const PARSING& parsing, const STRING& nom);

// Attributes, with the same section order and option rules.
ENS_ATTRIBUTS parse_attributs(const PARSING& parsing, const STRING& nom);

// parse_methodes and parse_attributs at once, each section cut out once
// for both.
void parse_slots(const PARSING& parsing, const STRING& nom, ENS_METHODES* methodes,
                 ENS_ATTRIBUTS* attributs);

// One ATTRIBUT per name of one declaration "a,b:type": spaces and line feeds
// are removed, the names are the comma-separated bytes before the first ":",
// the type (upper case, shared by all names) is everything after it, commas
// included. Precondition: the text holds at least one ":".
ENS_ATTRIBUTS get_attribut(STRING declaration, Visibilite visibilite);

// One pass over the text of one section: its method slots, or its attribute
// slots, all with the given visibility. Linear in the section's size plus the
// size of the records made.
//
// Scans longer than `direct_scan_limit` bytes are answered by indexes of the
// section instead; the result does not depend on the limit (tests lower it
// to reach the indexes with small texts).
inline constexpr size_t kDirectScanLimit = 256;
ENS_METHODES methodes_of_section(std::string_view section, Visibilite visibilite,
                                 size_t direct_scan_limit = kDirectScanLimit);
ENS_ATTRIBUTS attributs_of_section(std::string_view section, Visibilite visibilite,
                                   size_t direct_scan_limit = kDirectScanLimit);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_SLOTS_H_
