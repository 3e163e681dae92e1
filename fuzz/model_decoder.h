// Decodes a small class model from fuzz input: up to ten prototypes whose
// names are often ones already made (so that duplicates, parents that match,
// self-parents and cycles are common), up to three parents, four attributes
// and four methods of up to three arguments each, every text holding any
// bytes at all. The records need not be ones the parser could make.
#ifndef PROTODIAG_FUZZ_MODEL_DECODER_H_
#define PROTODIAG_FUZZ_MODEL_DECODER_H_

#include <fuzzer/FuzzedDataProvider.h>

#include "model/model.h"

namespace protodiag::fuzz {

ENS_FICHIERS decode_model(FuzzedDataProvider& in);

}  // namespace protodiag::fuzz

#endif  // PROTODIAG_FUZZ_MODEL_DECODER_H_
