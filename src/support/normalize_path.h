// Reduction of the directory argument to a normal form, without touching the
// file system. Backslashes become "/", empty and "." components go (a "." that
// is the first component of a relative path stays), ".." takes away the name
// before it. A ".." never climbs above where the path starts: it is kept at
// the start of a relative path and dropped at the root of an absolute one.
#ifndef PROTODIAG_SUPPORT_NORMALIZE_PATH_H_
#define PROTODIAG_SUPPORT_NORMALIZE_PATH_H_

#include <string>

namespace protodiag {

// In place. An empty path stays empty; a path reduced to nothing becomes "."
// (relative) or "/" (absolute).
void normalize_path(std::string& path);

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_NORMALIZE_PATH_H_
