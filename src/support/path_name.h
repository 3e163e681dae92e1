// The name a path ends with. The walk names its entries and the writer names
// its output file this way; no file system is asked.
#ifndef PROTODIAG_SUPPORT_PATH_NAME_H_
#define PROTODIAG_SUPPORT_PATH_NAME_H_

#include <string>
#include <string_view>

namespace protodiag {

// The bytes of path after its last "/": the whole path when it has none,
// empty when it ends with "/".
std::string name_after_last_slash(std::string_view path);

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_PATH_NAME_H_
