#include "parser/get_section.h"

namespace protodiag {

STRING get_section(const PARSING& parsing, std::string_view name) { return STRING(); }

}  // namespace protodiag
