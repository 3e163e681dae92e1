// File-system entries, made once per path and kept for the whole run in the
// entry table (`alias`), keyed by path.
#ifndef PROTODIAG_SUPPORT_ENTRY_H_
#define PROTODIAG_SUPPORT_ENTRY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "support/file_system.h"
#include "support/status.h"

namespace protodiag {

struct ENTRY {
  std::string path;
  std::string name;  // the bytes after the last "/" (the whole path when it has none)
  bool is_directory = false;
  int64_t size = 0;
};

// The bytes of path after its last "/".
std::string entry_name(const std::string& path);

// The path of an entry named `name` in the directory at `directory`: the
// name is appended as the listing gives it, never rewritten.
std::string child_path(const std::string& directory, const std::string& name);

class EntryTable {
 public:
  // The entry for path, its status read with lstat the first time it is
  // asked for; null (and a failed *status) when lstat fails.
  const ENTRY* get(const std::string& path, FileSystem& fs, Status* status);
  size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, std::unique_ptr<ENTRY>> entries_;
};

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_ENTRY_H_
