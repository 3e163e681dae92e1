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

// Lists a directory into entries; false when it is not a directory, cannot
// be read, or one of its entries cannot be examined.
bool list_entries(const ENTRY& directory, FileSystem& fs, std::vector<ENTRY>* entries) {
  if (!directory.is_directory) return false;
  std::vector<ListedName> names;
  if (!fs.list_directory(directory.path, &names).is_ok()) return false;
  return make_listed_entries(directory.path, names, fs, entries).is_ok();
}

// Pushes a frame for the directory; a kUnlisted step when it cannot be listed.
void enter(const ENTRY& directory, FileSystem& fs, std::vector<Frame>* stack,
           std::vector<WalkStep>* steps) {
  Frame frame;
  if (!list_entries(directory, fs, &frame.entries)) {
    steps->push_back({WalkStep::kUnlisted, {}});
    return;
  }
  stack->push_back(std::move(frame));
}

}  // namespace

bool is_source_name(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, ".li") == 0;
}

std::vector<WalkStep> walk_sources(const ENTRY& root, FileSystem& fs) {
  std::vector<WalkStep> steps;
  std::vector<Frame> stack;
  enter(root, fs, &stack, &steps);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.entries.size()) {
      stack.pop_back();
      continue;
    }
    // Moved out: pushing a frame may move the stack, and the listing of
    // this directory needs no entry twice.
    ENTRY entry = std::move(top.entries[top.next++]);
    if (entry.is_directory) {
      enter(entry, fs, &stack, &steps);
    } else if (is_source_name(entry.name)) {
      steps.push_back({WalkStep::kSource, std::move(entry.path)});
    }
  }
  return steps;
}

}  // namespace protodiag
