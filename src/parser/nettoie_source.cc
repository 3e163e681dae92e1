#include "parser/nettoie_source.h"

namespace protodiag {

void nettoie_source(PARSING& parsing) {}

}  // namespace protodiag
