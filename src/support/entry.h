// File-system entries: a path with its name and the status read when the
// entry was made. The walk visits every path once, so an entry lives in its
// directory's listing while that directory is walked; nothing keeps the
// entries of a whole tree.
#ifndef PROTODIAG_SUPPORT_ENTRY_H_
#define PROTODIAG_SUPPORT_ENTRY_H_

#include <cstdint>
#include <string>

#include "support/file_system.h"
#include "support/status.h"

namespace protodiag {

struct ENTRY {
  std::string path;
  std::string name;  // the bytes after the last "/" (the whole path when it has none)
  bool is_directory = false;
  int64_t size = 0;
};

// The path of an entry named `name` in the directory at `directory`: the
// name is appended as the listing gives it, never rewritten.
std::string child_path(const std::string& directory, const std::string& name);

// Makes the entry for path, its status read with lstat (links not followed).
Status make_entry(const std::string& path, FileSystem& fs, ENTRY* entry);

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_ENTRY_H_
