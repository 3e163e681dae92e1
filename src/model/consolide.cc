#include "model/consolide.h"

#include <span>
#include <utility>
#include <vector>

#include "model/name_index.h"

namespace protodiag {
namespace {

// Keeps the entries of parents whose found[d] names a record.
void keep_known(ENS_PARENTS& parents, const uint32_t* found) {
  size_t kept = 0;
  for (size_t d = 0; d < parents.size(); ++d) {
    if (found[d] == NameIndex::kNone) continue;
    if (kept != d) parents[kept] = std::move(parents[d]);
    ++kept;
  }
  parents.resize(kept);
}

// The parent lists are trimmed run by run, right after their names are
// looked up. The records that go are not looked at.
void drop_unknown_parents(ENS_FICHIERS& fichiers, const std::vector<bool>& survives,
                          const NameIndex& index) {
  find_parents_by_run(index, fichiers, &survives,
                      [&](size_t first, size_t end, std::span<const uint32_t> found) {
                        const uint32_t* next = found.data();
                        for (size_t i = first; i < end; ++i) {
                          if (!survives[i]) continue;
                          ENS_PARENTS& parents = fichiers[i].parents;
                          const size_t count = parents.size();
                          keep_known(parents, next);
                          next += count;
                        }
                      });
}

// Moves the surviving records to the front, in order, and drops the rest.
void compact(ENS_FICHIERS& fichiers, const std::vector<bool>& survives) {
  size_t kept = 0;
  for (size_t i = 0; i < fichiers.size(); ++i) {
    if (!survives[i]) continue;
    if (kept != i) fichiers[kept] = std::move(fichiers[i]);
    ++kept;
  }
  fichiers.erase(fichiers.begin() + kept, fichiers.end());
}

}  // namespace

// A record survives when no later record bears its name: a record is removed
// exactly when its name still occurs elsewhere at the moment it is reached,
// and only earlier occurrences are ever removed, so the last one of each name
// stays; building the name index finds those earlier occurrences as it goes.
// The set of names never changes, so a parent entry survives exactly when
// some record of the original list bears it.
void consolide_fichiers(ENS_FICHIERS& fichiers) {
  const NameIndex last_position(fichiers);
  std::vector<bool> survives(fichiers.size(), true);
  for (const uint32_t p : last_position.superseded()) survives[p] = false;
  drop_unknown_parents(fichiers, survives, last_position);
  compact(fichiers, survives);
}

}  // namespace protodiag
