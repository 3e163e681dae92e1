#include "model/consolide.h"

namespace protodiag {

void consolide_fichiers(ENS_FICHIERS& fichiers) {}

}  // namespace protodiag
