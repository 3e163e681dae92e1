#include "walk/source_walk.h"

#include <utility>
#include <vector>

namespace protodiag {
namespace {

// One directory being walked: its listed entries and the next one to visit.
struct Frame {
  std::vector<ENTRY> entries;
  size_t next = 0;
};

// Lists a directory into entries; an error when it is not a directory,
// cannot be read, or one of its entries cannot be examined.
Status list_entries(const ENTRY& directory, FileSystem& fs, std::vector<ENTRY>* entries) {
  if (!directory.is_directory) return Status::error("not a directory");
  std::vector<ListedName> names;
  Status status = fs.list_directory(directory.path, &names);
  if (!status.is_ok()) return status;
  return make_listed_entries(directory.path, names, fs, entries);
}

// Whether a listing failed for want of what the system lacks rather than
// for what the directory is: memory, or a descriptor to open it with (the
// walk holds none while it lists, so the process or the system is full).
bool short_of_resources(const Status& status) {
  return out_of_memory(status) || out_of_descriptors(status);
}

// Pushes a frame for the directory; a kUnlisted step when it cannot be
// listed. Fails with kOutOfMemory when the system is short of resources.
Status enter(const ENTRY& directory, FileSystem& fs, std::vector<Frame>* stack,
             std::vector<WalkStep>* steps) {
  Frame frame;
  const Status status = list_entries(directory, fs, &frame.entries);
  if (short_of_resources(status)) return Status::failure(StatusCode::kOutOfMemory, "");
  if (!status.is_ok()) {
    steps->push_back({WalkStep::kUnlisted, {}});
    return Status::ok();
  }
  stack->push_back(std::move(frame));
  return Status::ok();
}

}  // namespace

bool is_source_name(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, ".li") == 0;
}

Status walk_sources(const ENTRY& root, FileSystem& fs, std::vector<WalkStep>* steps) {
  std::vector<Frame> stack;
  Status status = enter(root, fs, &stack, steps);
  while (status.is_ok() && !stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.entries.size()) {
      stack.pop_back();
      continue;
    }
    // Moved out: pushing a frame may move the stack, and the listing of
    // this directory needs no entry twice.
    ENTRY entry = std::move(top.entries[top.next++]);
    if (entry.is_directory) {
      status = enter(entry, fs, &stack, steps);
    } else if (is_source_name(entry.name)) {
      steps->push_back({WalkStep::kSource, std::move(entry.path)});
    }
  }
  return status;
}

}  // namespace protodiag
