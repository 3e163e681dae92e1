#include "model/consolide.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace protodiag {

// A record survives when no later record bears its name: a record is removed
// exactly when its name still occurs elsewhere at the moment it is reached,
// and only earlier occurrences are ever removed, so the last one of each name
// stays. The set of names never changes, so a parent entry survives exactly
// when some record of the original list bears it. One pass fills a name index,
// a second decides, a third compacts the list.
void consolide_fichiers(ENS_FICHIERS& fichiers) {
  // The views point into the records' own names; nothing is moved until the
  // index is no longer needed.
  std::unordered_map<std::string_view, size_t> last_position;
  last_position.reserve(fichiers.size());
  for (size_t i = 0; i < fichiers.size(); ++i) last_position[fichiers[i].nom] = i;

  std::vector<bool> survives(fichiers.size());
  for (size_t i = 0; i < fichiers.size(); ++i) {
    survives[i] = last_position.find(fichiers[i].nom)->second == i;
    if (!survives[i]) continue;
    ENS_PARENTS& parents = fichiers[i].parents;
    size_t kept = 0;
    for (size_t d = 0; d < parents.size(); ++d) {
      if (!last_position.contains(parents[d])) continue;
      if (kept != d) parents[kept] = std::move(parents[d]);
      ++kept;
    }
    parents.resize(kept);
  }
  last_position.clear();

  size_t kept = 0;
  for (size_t i = 0; i < fichiers.size(); ++i) {
    if (!survives[i]) continue;
    if (kept != i) fichiers[kept] = std::move(fichiers[i]);
    ++kept;
  }
  fichiers.erase(fichiers.begin() + kept, fichiers.end());
}

}  // namespace protodiag
