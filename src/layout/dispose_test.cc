#include "layout/dispose.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "layout/dispose_reference.h"
#include "layout/model_generator.h"
#include "model/consolide.h"

namespace protodiag {
namespace {

// Lays the model out both ways and compares everything the later stages read.
void expect_same_layout(const ENS_FICHIERS& model, int64_t move_limit, const std::string& label) {
  SVG_CREATOR fast;
  fast.fichiers = model;
  consolide_fichiers(fast.fichiers);
  SVG_CREATOR slow;
  slow.fichiers = fast.fichiers;
  dispose_rectangles(fast, move_limit);
  dispose_rectangles_reference(slow, move_limit);
  const std::string a = dump_layout(fast);
  const std::string b = dump_layout(slow);
  if (a == b) return;
  size_t line = 0;
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  ADD_FAILURE() << label << ": layouts differ from line " << line << "\nfast:\n"
                << a.substr(0, 3000) << "\nstep by step:\n"
                << b.substr(0, 3000);
}

TEST(DisposeRectangles, AgreesWithTheStepByStepFormOnRandomModels) {
  std::mt19937 rng(4);
  for (int round = 0; round < 3000; ++round) {
    const ENS_FICHIERS model = random_model(rng, 6 + round % 40);
    // A small bound as well, so that layouts stopped by it are compared too.
    expect_same_layout(model, round % 3 == 0 ? 1 + round % 50 : 200000,
                       "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace protodiag
