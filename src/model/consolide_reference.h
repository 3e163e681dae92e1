// The straightforward form of consolidation, step by step: every record is
// compared with every record, for its name and for each parent entry. Used
// by the tests as the measure of the indexed form.
#ifndef PROTODIAG_MODEL_CONSOLIDE_REFERENCE_H_
#define PROTODIAG_MODEL_CONSOLIDE_REFERENCE_H_

#include "model/model.h"

namespace protodiag {

void consolide_fichiers_reference(ENS_FICHIERS& fichiers);

}  // namespace protodiag

#endif  // PROTODIAG_MODEL_CONSOLIDE_REFERENCE_H_
