// Test-only: the cleaning scan written the slow, obvious way (the text is
// changed in place by every removal), to check the one-pass form against.
#ifndef PROTODIAG_PARSER_NETTOIE_SOURCE_REFERENCE_H_
#define PROTODIAG_PARSER_NETTOIE_SOURCE_REFERENCE_H_

#include "model/model.h"

namespace protodiag {

// Same contract as nettoie_source; quadratic in the worst case.
void nettoie_source_reference(PARSING& parsing);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_NETTOIE_SOURCE_REFERENCE_H_
