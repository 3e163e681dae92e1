#include "parser/parcours_dossier.h"

#include <utility>
#include <vector>

#include "model/box_text.h"
#include "parser/parse_source.h"

namespace protodiag {
namespace {

// One directory being walked: its listed entries and the next one to visit.
struct Frame {
  std::vector<ENTRY> entries;
  size_t next = 0;
};

// Lists a directory into entries; false when it is not a directory, cannot
// be read, or one of its entries cannot be examined.
bool list_entries(const ENTRY& directory, WalkContext& context, std::vector<ENTRY>* entries) {
  if (!directory.is_directory) return false;
  std::vector<ListedName> names;
  if (!context.fs.list_directory(directory.path, &names).is_ok()) return false;
  return make_listed_entries(directory.path, names, context.fs, entries).is_ok();
}

Status parse_fichier(const ENTRY& entry, PARSING& parsing, WalkContext& context,
                     ENS_FICHIERS* fichiers) {
  context.out.print(entry.path);
  context.out.print("\n");
  std::string text;
  if (!context.fs.read_file(entry.path, &text).is_ok()) {
    return Status::failure(StatusCode::kSourceNotOpen, entry.name);
  }
  fichiers->push_back(parse_source_text(parsing, std::move(text)));
  FICHIER& fichier = fichiers->back();
  fichier.source_path = entry.path;
  if (context.box_texts_only) {
    build_box_text(fichier);
    release_slot_items(fichier);
  }
  return Status::ok();
}

// Pushes a frame for the directory, or prints "NULL" when it cannot be listed.
void enter(const ENTRY& directory, WalkContext& context, std::vector<Frame>* stack) {
  Frame frame;
  if (!list_entries(directory, context, &frame.entries)) {
    context.out.print("NULL");
    return;
  }
  stack->push_back(std::move(frame));
}

}  // namespace

bool is_source_name(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, ".li") == 0;
}

Status parcours_dossier(const ENTRY& root, const SlotOptions& slots, WalkContext& context,
                        ENS_FICHIERS* fichiers) {
  PARSING parsing;
  parsing.option = slots.option;
  parsing.ou = slots.ou;
  // An explicit stack: directory depth is the input's, not the machine stack's.
  std::vector<Frame> stack;
  enter(root, context, &stack);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.entries.size()) {
      stack.pop_back();
      continue;
    }
    // Moved out: pushing a frame may move the stack, and the listing of
    // this directory needs no entry twice.
    const ENTRY entry = std::move(top.entries[top.next++]);
    if (entry.is_directory) {
      enter(entry, context, &stack);
    } else if (is_source_name(entry.name)) {
      Status status = parse_fichier(entry, parsing, context, fichiers);
      if (!status.is_ok()) return status;
    }
  }
  parsing.contenu.clear();
  return Status::ok();
}

}  // namespace protodiag
