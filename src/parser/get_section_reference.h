// Test-only: the section cutter written the obvious way (the search start
// stepping by 8, the name compared byte by byte at every "section").
#ifndef PROTODIAG_PARSER_GET_SECTION_REFERENCE_H_
#define PROTODIAG_PARSER_GET_SECTION_REFERENCE_H_

#include <string_view>

#include "model/model.h"

namespace protodiag {

// Same contract as get_section; quadratic in the worst case.
STRING get_section_reference(const PARSING& parsing, std::string_view name);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_GET_SECTION_REFERENCE_H_
