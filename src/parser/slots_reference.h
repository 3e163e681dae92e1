// Test-only: the slot rules written the obvious way (every search from the
// slot's start, every signature copied and cut as a string), to check the
// fast passes against.
#ifndef PROTODIAG_PARSER_SLOTS_REFERENCE_H_
#define PROTODIAG_PARSER_SLOTS_REFERENCE_H_

#include <string_view>

#include "model/model.h"

namespace protodiag {

ENS_ATTRIBUTS get_attribut_reference(STRING declaration, Visibilite visibilite);
ENS_METHODES methodes_of_section_reference(std::string_view section, Visibilite visibilite);
ENS_ATTRIBUTS attributs_of_section_reference(std::string_view section, Visibilite visibilite);

// The phases over the sections, cut with get_section_reference.
ENS_METHODES parse_methodes_reference(const PARSING& parsing, const STRING& nom);
ENS_ATTRIBUTS parse_attributs_reference(const PARSING& parsing, const STRING& nom);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_SLOTS_REFERENCE_H_
