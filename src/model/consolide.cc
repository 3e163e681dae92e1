#include "model/consolide.h"

#include <utility>
#include <vector>

#include "model/name_index.h"

namespace protodiag {

// A record survives when no later record bears its name: a record is removed
// exactly when its name still occurs elsewhere at the moment it is reached,
// and only earlier occurrences are ever removed, so the last one of each name
// stays. The set of names never changes, so a parent entry survives exactly
// when some record of the original list bears it. One pass fills a name index,
// a second decides, a third compacts the list.
void consolide_fichiers(ENS_FICHIERS& fichiers) {
  std::vector<bool> survives(fichiers.size());
  {
    // The index reads the records' own names; nothing is moved until it is
    // gone.
    const NameIndex last_position(fichiers);
    for (size_t i = 0; i < fichiers.size(); ++i) {
      survives[i] = last_position.find(fichiers[i].nom) == i;
      if (!survives[i]) continue;
      ENS_PARENTS& parents = fichiers[i].parents;
      size_t kept = 0;
      for (size_t d = 0; d < parents.size(); ++d) {
        if (last_position.find(parents[d]) == NameIndex::kNone) continue;
        if (kept != d) parents[kept] = std::move(parents[d]);
        ++kept;
      }
      parents.resize(kept);
    }
  }

  size_t kept = 0;
  for (size_t i = 0; i < fichiers.size(); ++i) {
    if (!survives[i]) continue;
    if (kept != i) fichiers[kept] = std::move(fichiers[i]);
    ++kept;
  }
  fichiers.erase(fichiers.begin() + kept, fichiers.end());
}

}  // namespace protodiag
