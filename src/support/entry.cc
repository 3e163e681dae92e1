/*
 * Builds entries by joining a listed name to its directory and taking the directory flag from
 * lstat or from the listing. A listing goes through make_entry until one lstat succeeds; after
 * that, only names of unknown kind or with overlong paths still do.
 */
#include "support/entry.h"

#include <climits>

#include "support/path_name.h"

namespace protodiag {

std::string child_path(const std::string& directory, const std::string& name) {
  // The root already ends in a slash: "/" and "etc" give "/etc", where the general form would give
  // "//etc".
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
  return Status::ok();
}

namespace {

// Whether the system takes the path whole: PATH_MAX counts its final null.
bool short_enough(const std::string& path) { return path.size() < PATH_MAX; }

}  // namespace

Status make_listed_entries(const std::string& directory, const std::vector<ListedName>& names,
                           FileSystem& fs, std::vector<ENTRY>* entries) {
  // After a failure the vector still has its full size, but the entries from the failing one on
  // are not filled in.
  entries->resize(names.size());
  bool searchable = false;  // an entry of the directory has passed lstat
  for (size_t i = 0; i < names.size(); ++i) {
    const ListedName& listed = names[i];
    ENTRY& entry = (*entries)[i];
    std::string path = child_path(directory, listed.name);
    if (searchable && listed.kind != ListedKind::kUnknown && short_enough(path)) {
      entry.name = listed.name;
      entry.path = std::move(path);
      entry.is_directory = listed.kind == ListedKind::kDirectory;
      continue;
    }
    Status status = make_entry(path, fs, &entry);
    if (!status.is_ok()) return status;
    searchable = true;
  }
  return Status::ok();
}

}  // namespace protodiag
