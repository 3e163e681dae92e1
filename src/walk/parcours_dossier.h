// The directory walk: depth first, in listing order, every file whose name
// ends in ".li" is read and parsed into one FICHIER.
#ifndef PROTODIAG_WALK_PARCOURS_DOSSIER_H_
#define PROTODIAG_WALK_PARCOURS_DOSSIER_H_

#include "model/model.h"
#include "support/entry.h"
#include "support/file_system.h"
#include "support/status.h"
#include "support/text_sink.h"
#include "walk/source_walk.h"

namespace protodiag {

struct WalkContext {
  FileSystem& fs;
  TextSink& out;  // progress lines and "NULL"
  // Builds each record's box text (build_box_text) as soon as it is parsed
  // and frees its slot records, so that the walk holds what the boxes show
  // rather than what the sources said. The layout must then be told
  // (LayoutOptions::texts_built).
  bool box_texts_only = false;
  // The source files are read and parsed on up to this many threads; what
  // is printed and kept is the same for any number.
  unsigned threads = 1;
};

// Walks the tree below `root`, appending one record per source file to
// *fichiers (the records below a sub-directory stand where its entry stands
// in its parent's listing). Prints, in walk order, the path of each source
// file once it is read, and "NULL" for each directory that cannot be listed
// (the walk goes on). Fails with kSourceNotOpen and the file's name on the
// first source file that cannot be read, after its path; nothing after it
// is printed or kept. Fails with kOutOfMemory, before printing anything,
// when a directory cannot be listed for want of memory or of a file
// descriptor (walk_sources), and throws std::bad_alloc when memory runs out
// while the files are read (a read that fails with ENOMEM included). With
// several threads, context.fs.read_file is called from several at once;
// what is printed and kept is the same as with one.
Status parcours_dossier(const ENTRY& root, const SlotOptions& slots, WalkContext& context,
                        ENS_FICHIERS* fichiers);

}  // namespace protodiag

#endif  // PROTODIAG_WALK_PARCOURS_DOSSIER_H_
