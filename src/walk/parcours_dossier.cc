#include "walk/parcours_dossier.h"

#include <utility>
#include <vector>

#include "model/box_text.h"
#include "parser/parse_source.h"
#include "support/path_name.h"
#include "walk/ordered_work.h"
#include "walk/source_walk.h"

namespace protodiag {
namespace {

// Reads and parses one source file into *fichier, which takes its path;
// false, with nothing taken, when the file cannot be opened. Nothing is
// taken either when it throws.
bool read_fichier(WalkStep& step, PARSING& parsing, const WalkContext& context, FICHIER* fichier) {
  std::string text;
  if (!context.fs.read_file(step.path, &text).is_ok()) return false;
  FICHIER parsed = parse_source_text(parsing, std::move(text));
  if (context.box_texts_only) {
    build_box_text(parsed);
    release_slot_items(parsed);
  }
  parsed.source_path = std::move(step.path);
  *fichier = std::move(parsed);
  return true;
}

}  // namespace

Status parcours_dossier(const ENTRY& root, const SlotOptions& slots, WalkContext& context,
                        ENS_FICHIERS* fichiers) {
  std::vector<WalkStep> steps = walk_sources(root, context.fs);
  // Each source file's record, in walk order, is written by whichever
  // thread parses it.
  std::vector<size_t> record(steps.size());
  const size_t first = fichiers->size();
  size_t records = first;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].kind == WalkStep::kSource) record[i] = records++;
  }
  fichiers->resize(records);
  const unsigned threads = std::max(1u, context.threads);
  std::vector<PARSING> parsings(threads, PARSING{{}, slots.option, slots.ou});
  std::vector<char> opened(steps.size(), 0);  // one byte each: threads write them apart

  Status status = Status::ok();
  size_t taken = first;
  auto work = [&](size_t i, unsigned worker) {
    if (steps[i].kind != WalkStep::kSource) return;
    opened[i] = read_fichier(steps[i], parsings[worker], context, &(*fichiers)[record[i]]);
  };
  // The progress lines and "NULL"s in walk order, as the files are done.
  auto take = [&](size_t i) {
    if (steps[i].kind == WalkStep::kUnlisted) {
      context.out.print("NULL");
      return true;
    }
    const std::string& path = opened[i] ? (*fichiers)[record[i]].source_path : steps[i].path;
    // All that can fail for want of memory comes before the one print, so
    // that a failure prints nothing and the file can be taken again.
    Status failure = opened[i]
                         ? Status::ok()
                         : Status::failure(StatusCode::kSourceNotOpen, name_after_last_slash(path));
    std::string line;
    line.reserve(path.size() + 1);
    line.append(path).push_back('\n');
    context.out.print(line);
    if (!opened[i]) {
      status = std::move(failure);
      return false;
    }
    ++taken;
    return true;
  };
  // A file whose work failed on the threads (for want of memory, most
  // likely) is read again, with the rest, on this thread alone: the records
  // parsed ahead of it and the other threads' texts are freed first.
  auto fall_back = [&](size_t from) {
    for (size_t i = from; i < steps.size(); ++i) {
      if (!opened[i]) continue;
      FICHIER& fichier = (*fichiers)[record[i]];
      steps[i].path = std::move(fichier.source_path);
      fichier = FICHIER();
      opened[i] = 0;
    }
    for (size_t worker = 1; worker < parsings.size(); ++worker) {
      parsings[worker] = PARSING{{}, slots.option, slots.ou};
    }
  };
  work_in_order(steps.size(), threads, work, take, fall_back);
  fichiers->resize(taken);  // a file that cannot be opened ends the walk there
  return status;
}

}  // namespace protodiag
