#include "support/entry.h"

namespace protodiag {

std::string entry_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string child_path(const std::string& directory, const std::string& name) {
  if (directory == "/") return "/" + name;
  return directory + "/" + name;
}

Status make_entry(const std::string& path, FileSystem& fs, ENTRY* entry) {
  EntryStatus st;
  Status status = fs.lstat(path, &st);
  if (!status.is_ok()) return status;
  entry->path = path;
  entry->name = entry_name(path);
  entry->is_directory = st.is_directory;
  entry->size = st.size;
  return Status::ok();
}

}  // namespace protodiag
