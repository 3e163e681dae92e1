// What the differential fuzz targets share: a failure that prints the two
// results side by side and aborts, so libFuzzer keeps the input.
#ifndef PROTODIAG_FUZZ_FUZZ_DIFF_H_
#define PROTODIAG_FUZZ_FUZZ_DIFF_H_

#include <cstdio>
#include <cstdlib>
#include <string>

namespace protodiag::fuzz {

inline void require_same(const std::string& what, const std::string& fast,
                         const std::string& reference) {
  if (fast == reference) return;
  std::fprintf(stderr,
               "%s: fast and reference forms differ\n--- fast (%zu bytes):\n%s\n"
               "--- reference (%zu bytes):\n%s\n",
               what.c_str(), fast.size(), fast.c_str(), reference.size(), reference.c_str());
  std::abort();
}

}  // namespace protodiag::fuzz

#endif  // PROTODIAG_FUZZ_FUZZ_DIFF_H_
