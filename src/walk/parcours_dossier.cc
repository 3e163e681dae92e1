#include "walk/parcours_dossier.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "model/box_text.h"
#include "parser/parse_source.h"
#include "support/path_name.h"
#include "walk/ordered_work.h"
#include "walk/source_walk.h"

namespace protodiag {
namespace {

// Thrown by the work on a source file that cannot be read, so that
// work_in_order ends the other threads and tries it again alone: what the
// threads held (descriptors, memory) may be all it lacked. Thrown again
// there, it ends the walk.
struct NotRead {
  size_t step;
};

// Reads and parses one source file into *fichier, which takes its path.
// Throws NotRead when the file cannot be read, and std::bad_alloc when it
// cannot for want of memory; nothing is taken when it throws.
void read_fichier(size_t i, WalkStep& step, PARSING& parsing, const WalkContext& context,
                  FICHIER* fichier) {
  std::string text;
  const Status read = context.fs.read_file(step.path, &text);
  if (out_of_memory(read)) throw std::bad_alloc();
  if (!read.is_ok()) throw NotRead{i};
  FICHIER parsed = parse_source_text(parsing, std::move(text));
  if (context.box_texts_only) {
    build_box_text(parsed);
    release_slot_items(parsed);
  }
  parsed.source_path = std::move(step.path);
  *fichier = std::move(parsed);
}

}  // namespace

Status parcours_dossier(const ENTRY& root, const SlotOptions& slots, WalkContext& context,
                        ENS_FICHIERS* fichiers) {
  std::vector<WalkStep> steps;
  Status status = walk_sources(root, context.fs, &steps);
  if (!status.is_ok()) return status;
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
  std::vector<char> parsed(steps.size(), 0);  // one byte each: threads write them apart

  size_t taken = first;
  auto work = [&](size_t i, unsigned worker) {
    if (steps[i].kind != WalkStep::kSource) return;
    read_fichier(i, steps[i], parsings[worker], context, &(*fichiers)[record[i]]);
    parsed[i] = 1;
  };
  // The progress lines and "NULL"s in walk order, as the files are done.
  auto take = [&](size_t i) {
    if (steps[i].kind == WalkStep::kUnlisted) {
      context.out.print("NULL");
      return true;
    }
    const std::string& path = (*fichiers)[record[i]].source_path;
    // All that can fail for want of memory comes before the one print, so
    // that a failure prints nothing and the file can be taken again.
    std::string line;
    line.reserve(path.size() + 1);
    line.append(path).push_back('\n');
    context.out.print(line);
    ++taken;
    return true;
  };
  // A file whose work failed on the threads (for want of memory, most
  // likely) is read again, with the rest, on this thread alone: the records
  // parsed ahead of it and the other threads' texts are freed first.
  auto fall_back = [&](size_t from) {
    for (size_t i = from; i < steps.size(); ++i) {
      if (!parsed[i]) continue;
      FICHIER& fichier = (*fichiers)[record[i]];
      steps[i].path = std::move(fichier.source_path);
      fichier = FICHIER();
      parsed[i] = 0;
    }
    for (size_t worker = 1; worker < parsings.size(); ++worker) {
      parsings[worker] = PARSING{{}, slots.option, slots.ou};
    }
  };
  try {
    work_in_order(steps.size(), threads, work, take, fall_back);
  } catch (const NotRead& failed) {
    // Alone, as with one thread: the file's path, then the failure, and
    // nothing after it is kept.
    const std::string& path = steps[failed.step].path;
    status = Status::failure(StatusCode::kSourceNotOpen, name_after_last_slash(path));
    std::string line;
    line.reserve(path.size() + 1);
    line.append(path).push_back('\n');
    context.out.print(line);
  }
  fichiers->resize(taken);
  return status;
}

}  // namespace protodiag
