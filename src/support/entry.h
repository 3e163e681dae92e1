// File-system entries: a path with its name and whether it is a directory,
// as known when the entry was made. The walk visits every path once, so an
// entry lives in its directory's listing while that directory is walked;
// nothing keeps the entries of a whole tree.
#ifndef PROTODIAG_SUPPORT_ENTRY_H_
#define PROTODIAG_SUPPORT_ENTRY_H_

#include <string>
#include <vector>

#include "support/file_system.h"
#include "support/status.h"

namespace protodiag {

struct ENTRY {
  std::string path;
  std::string name;           // the bytes after the last "/" (the whole path when it has none)
  bool is_directory = false;  // the entry itself: a symbolic link never is one
};

// The path of an entry named `name` in the directory at `directory`: the
// name is appended as the listing gives it, never rewritten.
std::string child_path(const std::string& directory, const std::string& name);

// Makes the entry for path, its status read with lstat (links not followed).
Status make_entry(const std::string& path, FileSystem& fs, ENTRY* entry);

// Makes the entries of a directory's listing, in its order; fails as a
// whole when one of them cannot be examined with lstat. A listing that
// tells an entry's kind spares that entry's lstat, once one entry of the
// directory has passed it: that proves the directory searchable, and lstat
// could then fail for another entry only if its path were too long to
// name, which is told from its length, or if the tree changed meanwhile.
Status make_listed_entries(const std::string& directory, const std::vector<ListedName>& names,
                           FileSystem& fs, std::vector<ENTRY>* entries);

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_ENTRY_H_
