// Generated class models for the layout tests, the scale tests and the
// benchmarks.
//
// Every generator returns records as the walk would (random_model may hold
// duplicate names and parents that name nothing); run consolide_fichiers
// before the layout.
#ifndef PROTODIAG_TESTING_MODEL_GENERATOR_H_
#define PROTODIAG_TESTING_MODEL_GENERATOR_H_

#include <cstdint>
#include <random>
#include <string>

#include "layout/box.h"

namespace protodiag {

// A small model of up to max_records records, drawn from few names so that
// duplicates, missing parents, self-parents, short cycles and cycles the
// cycle rule cannot break are all common. Slot counts and name lengths vary,
// so boxes differ in width (some are 0 wide) and height.
ENS_FICHIERS random_model(std::mt19937& rng, size_t max_records);

// A forest shaped like a real code base: about 5% roots, trees up to 8
// levels deep, fan-outs from 1 to 30 drawn with a bias to few children, a
// second parent now and then. The records come in random order, or with
// family_order depth first along the first parents (families kept together,
// as in a real source tree), the roots in random order.
ENS_FICHIERS forest_model(size_t count, uint32_t seed, bool family_order);

// P0 <- P1 <- ... (P_i's parent is P_{i-1}); the records in random order when
// shuffled, else in chain order.
ENS_FICHIERS chain_model(size_t count, uint32_t seed, bool shuffled);

// Each prototype its own only parent.
ENS_FICHIERS self_parent_model(size_t count, uint32_t seed);

// One parent listed first, then `count` children of it.
ENS_FICHIERS fan_model(size_t count, uint32_t seed);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_MODEL_GENERATOR_H_
