// Closing the model before layout: one record per prototype name (the last one
// in walk order), and only parent names that name a record.
#ifndef PROTODIAG_MODEL_CONSOLIDE_H_
#define PROTODIAG_MODEL_CONSOLIDE_H_

#include "model/model.h"

namespace protodiag {

// In place; keeps the relative order of the remaining records and parents.
void consolide_fichiers(ENS_FICHIERS& fichiers);

}  // namespace protodiag

#endif  // PROTODIAG_MODEL_CONSOLIDE_H_
