#include "parser/header.h"

namespace protodiag {

STRING get_nom(const PARSING& parsing) { return STRING(); }
ENS_PARENTS get_parents(const PARSING& parsing) { return ENS_PARENTS(); }

}  // namespace protodiag
