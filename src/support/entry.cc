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

const ENTRY* EntryTable::get(const std::string& path, FileSystem& fs, Status* status) {
  auto it = entries_.find(path);
  if (it != entries_.end()) {
    *status = Status::ok();
    return it->second.get();
  }
  EntryStatus st;
  *status = fs.lstat(path, &st);
  if (!status->is_ok()) return nullptr;
  auto entry = std::make_unique<ENTRY>();
  entry->path = path;
  entry->name = entry_name(path);
  entry->is_directory = st.is_directory;
  entry->size = st.size;
  const ENTRY* raw = entry.get();
  entries_.emplace(path, std::move(entry));
  return raw;
}

}  // namespace protodiag
