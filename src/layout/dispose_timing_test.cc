// Timings of the layout on large generated models, run by hand:
//   unit_layout --gtest_also_run_disabled_tests --gtest_filter='*Timing*'
// They print figures and assert nothing about time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "layout/dispose.h"
#include "layout/placement.h"
#include "model/consolide.h"
#include "testing/model_generator.h"

namespace protodiag {
namespace {

// The model is generated before the clock starts. Consolidating and laying out are timed apart, in
// that order, because dispose_rectangles needs consolidated fichiers. The empty options select the
// exact layout with its default bound, and stats collects its pushes and undone placements.
void time_layout(const std::string& label, ENS_FICHIERS model) {
  SVG_CREATOR creator;
  creator.fichiers = std::move(model);
  const auto start = std::chrono::steady_clock::now();
  consolide_fichiers(creator.fichiers);
  const auto consolidated = std::chrono::steady_clock::now();
  LayoutStats stats;
  dispose_rectangles(creator, {}, &stats);
  const auto done = std::chrono::steady_clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf(
      "%-28s %7zu boxes  consolidate %7.1f ms  layout %9.1f ms  passes %6u  moves %11lld  "
      "undone %lld\n",
      label.c_str(), creator.rectangles.size(), ms(start, consolidated), ms(consolidated, done),
      stats.passes, static_cast<long long>(stats.moves), static_cast<long long>(stats.undone));
  // Shows each row before the next run, which may be long, begins.
  std::fflush(stdout);
}

// GoogleTest skips names that start with DISABLED_ unless asked to run them. Both forests of one
// size use the same seed, so their rows can be compared.
TEST(DISABLED_LayoutTiming, Forests) {
  for (size_t n : {1000, 2000, 5000, 10000, 20000}) {
    time_layout("forest by family " + std::to_string(n), forest_model(n, 1, true));
    time_layout("forest shuffled " + std::to_string(n), forest_model(n, 1, false));
  }
}

TEST(DISABLED_LayoutTiming, Pathological) {
  time_layout("chain 200000 in order", chain_model(200000, 1, false));
  time_layout("chain 200000 shuffled", chain_model(200000, 1, true));
  time_layout("self-parents 20000", self_parent_model(20000, 1));
  // Each size is twice the one before, so from row to row a linear layout time roughly doubles and
  // a quadratic one roughly quadruples.
  for (size_t n : {2500, 5000, 10000, 20000}) {
    time_layout("fan " + std::to_string(n), fan_model(n, 1));
  }
}

}  // namespace
}  // namespace protodiag
