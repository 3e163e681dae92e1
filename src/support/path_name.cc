/*
 * One backward search finds the cut; the result is an owned copy.
 */
#include "support/path_name.h"

namespace protodiag {

std::string name_after_last_slash(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace protodiag
