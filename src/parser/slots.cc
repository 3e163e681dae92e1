#include "parser/slots.h"

namespace protodiag {

ENS_METHODES parse_methodes(const PARSING& parsing, const STRING& nom) { return ENS_METHODES(); }
ENS_ATTRIBUTS parse_attributs(const PARSING& parsing, const STRING& nom) { return ENS_ATTRIBUTS(); }
ENS_ATTRIBUTS get_attribut(STRING declaration, Visibilite visibilite) { return ENS_ATTRIBUTS(); }

}  // namespace protodiag
