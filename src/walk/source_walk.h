// The listing side of the directory walk: lists the directories depth
// first, in listing order, and gives, in walk order, every file whose name
// ends in ".li" and every directory that cannot be listed. What is read,
// printed and parsed of each is the caller's (parcours_dossier).
#ifndef PROTODIAG_WALK_SOURCE_WALK_H_
#define PROTODIAG_WALK_SOURCE_WALK_H_

#include <string>
#include <vector>

#include "support/entry.h"
#include "support/file_system.h"
#include "support/status.h"

namespace protodiag {

struct WalkStep {
  enum Kind {
    kUnlisted,  // a directory that is not one, cannot be read, or has an entry that cannot be
                // examined
    kSource,    // a source file
  };
  Kind kind = kSource;
  std::string path;  // of the source file
};

// Appends to *steps the steps of the walk of the tree below `root`, its
// directory included. A directory that cannot be read is a kUnlisted step,
// and the walk goes on; one that cannot be listed for want of memory, or of
// a file descriptor, is no unreadable directory: the walk then fails with
// kOutOfMemory, and the steps appended are those before it. The directory
// depth costs heap, not machine stack.
Status walk_sources(const ENTRY& root, FileSystem& fs, std::vector<WalkStep>* steps);

// True when the name ends in ".li", compared exactly.
bool is_source_name(const std::string& name);

}  // namespace protodiag

#endif  // PROTODIAG_WALK_SOURCE_WALK_H_
