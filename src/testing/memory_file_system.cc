/*
 * Keeps a whole file tree in one map from full path to node, where a directory also lists its
 * children's names in the order they were added. A new entry is linked into its parent, which
 * creates missing ancestors on the way up. The overridden operations look in the failure tables
 * before they judge the node, so a path can be made to fail whether or not it exists. An opened
 * file appends straight into its node, so written() sees the bytes before close.
 */
#include "testing/memory_file_system.h"

#include "support/path_name.h"

namespace protodiag {
namespace {

// Textual only: "a/b" gives "a", "/a" gives "/", and a bare "a" gives ".".
std::string parent_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

class MemoryOutputFile : public OutputFile {
 public:
  // The target string stays owned by its node. Whether close fails is settled here, so a
  // fail_writes call made after opening does not affect this file.
  MemoryOutputFile(std::string* target, bool fail) : target_(target), fail_(fail) {}
  Status write(std::string_view bytes) override {
    target_->append(bytes);
    return Status::ok();
  }
  Status close() override { return fail_ ? Status::error("write failed") : Status::ok(); }

 private:
  std::string* target_;
  bool fail_;
};

// The key link_into_parent filed a directory's entry under.
std::string child_key(const std::string& directory, const std::string& name) {
  // Undoes parent_of: a bare name gets no "./" prefix, and the root adds no second slash, so "a"
  // in "/" gives "/a".
  if (directory == ".") return name;
  if (directory == "/") return "/" + name;
  return directory + "/" + name;
}

}  // namespace

ListedKind MemoryFileSystem::kind_of(const std::string& path) const {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return ListedKind::kUnknown;
  return it->second.is_directory ? ListedKind::kDirectory : ListedKind::kOther;
}

void MemoryFileSystem::link_into_parent(const std::string& path) {
  // The two top directories have no parent; without this stop, "." would be listed as its own
  // child.
  if (path == "/" || path == "." || path.empty()) return;
  std::string parent = parent_of(path);
  add_directory(parent);
  nodes_[parent].children.push_back(name_after_last_slash(path));
}

void MemoryFileSystem::add_directory(const std::string& path) {
  auto it = nodes_.find(path);
  if (it != nodes_.end()) return;
  // Recurses with link_into_parent: adding "a/b" creates "a/b", then "a", then ".", and links the
  // names as the calls return.
  nodes_[path].is_directory = true;
  link_into_parent(path);
}

void MemoryFileSystem::add_file(const std::string& path, const std::string& contents) {
  // Taken before nodes_[path] creates the entry. Only a new path is linked, so replacing a file's
  // contents does not list it twice.
  bool fresh = nodes_.find(path) == nodes_.end();
  Node& node = nodes_[path];
  node.is_directory = false;
  node.contents = contents;
  if (fresh) link_into_parent(path);
}

std::string MemoryFileSystem::written(const std::string& path) const {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? std::string() : it->second.contents;
}

Status MemoryFileSystem::lstat(const std::string& path, EntryStatus* status) {
  // Counts failed calls as well as successful ones.
  ++lstat_calls_;
  auto it = nodes_.find(path);
  if (auto failure = lstat_failures_.find(path); failure != lstat_failures_.end()) {
    return Status::error("cannot examine " + path, failure->second);
  }
  if (it == nodes_.end()) return Status::error("no entry " + path, ENOENT);
  status->is_directory = it->second.is_directory;
  status->size = static_cast<int64_t>(it->second.contents.size());
  return Status::ok();
}

Status MemoryFileSystem::list_directory(const std::string& path, std::vector<ListedName>* names) {
  names->clear();
  auto it = nodes_.find(path);
  if (auto failure = listing_failures_.find(path); failure != listing_failures_.end()) {
    return Status::error("cannot list " + path, failure->second);
  }
  if (it == nodes_.end()) return Status::error("no entry " + path, ENOENT);
  if (!it->second.is_directory) return Status::error("not a directory " + path, ENOTDIR);
  for (const std::string& name : it->second.children) {
    names->push_back({name, report_kinds_ ? kind_of(child_key(path, name)) : ListedKind::kUnknown});
  }
  return Status::ok();
}

Status MemoryFileSystem::read_file(const std::string& path, std::string* contents) {
  contents->clear();
  auto it = nodes_.find(path);
  if (auto failure = read_failures_.find(path); failure != read_failures_.end()) {
    return Status::error("cannot read " + path, failure->second);
  }
  if (it == nodes_.end()) return Status::error("no entry " + path, ENOENT);
  // Reading a directory succeeds and leaves the contents empty.
  if (!it->second.is_directory) *contents = it->second.contents;
  return Status::ok();
}

Status MemoryFileSystem::open_for_writing(const std::string& path,
                                          std::unique_ptr<OutputFile>* file) {
  // Refused before the node is touched, so contents already there survive.
  if (open_failures_.count(path)) return Status::error("cannot open " + path);
  auto it = nodes_.find(path);
  if (it != nodes_.end() && it->second.is_directory) return Status::error("is a directory");
  bool fresh = it == nodes_.end();
  Node& node = nodes_[path];
  node.contents.clear();
  // May insert parents into the map while node is held; std::map insertions leave references
  // valid, so the pointer to its contents handed out next still holds.
  if (fresh) link_into_parent(path);
  *file = std::make_unique<MemoryOutputFile>(&node.contents, write_failures_.count(path) > 0);
  return Status::ok();
}

}  // namespace protodiag
