// Closing the model before layout: one record per prototype name (the last one
// in walk order), and only parent names that name a record.
#ifndef PROTODIAG_MODEL_CONSOLIDE_H_
#define PROTODIAG_MODEL_CONSOLIDE_H_

#include "model/model.h"

namespace protodiag {

// In place; keeps the relative order of the remaining records and of the
// remaining entries of each parents list. Equal entries of one parents list
// are not merged. Names compare as whole byte strings (empty names included).
// Removed records are dropped without being looked at. Linear in the number of
// records and parent entries.
void consolide_fichiers(ENS_FICHIERS& fichiers);

}  // namespace protodiag

#endif  // PROTODIAG_MODEL_CONSOLIDE_H_
