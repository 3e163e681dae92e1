#include "support/entry.h"

#include "support/path_name.h"

namespace protodiag {

std::string child_path(const std::string& directory, const std::string& name) {
  if (directory == "/") return "/" + name;
  return directory + "/" + name;
}

Status make_entry(const std::string& path, FileSystem& fs, ENTRY* entry) {
  EntryStatus st;
  Status status = fs.lstat(path, &st);
  if (!status.is_ok()) return status;
  entry->path = path;
  entry->name = name_after_last_slash(path);
  entry->is_directory = st.is_directory;
  entry->size = st.size;
  return Status::ok();
}

}  // namespace protodiag
