/*
 * Removes records whose name still occurs elsewhere and parent entries that no record bears,
 * recounting over the current list at each step.
 */
#include "model/consolide_reference.h"

namespace protodiag {
namespace {

size_t count_named(const ENS_FICHIERS& fichiers, const STRING& nom) {
  size_t count = 0;
  for (const FICHIER& g : fichiers) {
    if (g.nom == nom) ++count;
  }
  return count;
}

}  // namespace

void consolide_fichiers_reference(ENS_FICHIERS& fichiers) {
  size_t i = 0;
  while (i < fichiers.size()) {
    // The count includes record i itself; after an erase, i already stands at the next record.
    if (count_named(fichiers, fichiers[i].nom) > 1) {
      fichiers.erase(fichiers.begin() + i);
      continue;
    }
    ENS_PARENTS& parents = fichiers[i].parents;
    size_t d = 0;
    while (d < parents.size()) {
      if (count_named(fichiers, parents[d]) > 0) {
        ++d;
      } else {
        parents.erase(parents.begin() + d);
      }
    }
    ++i;
  }
}

}  // namespace protodiag
