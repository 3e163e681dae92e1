// How the fuzz targets report a broken invariant: a message on standard error
// and an abort, so that libFuzzer keeps the input that did it.
#ifndef PROTODIAG_FUZZ_FUZZ_CHECK_H_
#define PROTODIAG_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace protodiag::fuzz {

[[noreturn]] inline void fail(std::string_view what) {
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void require(bool condition, std::string_view what) {
  if (!condition) fail(what);
}

// For the differential targets: the two results side by side when they differ.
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

#endif  // PROTODIAG_FUZZ_FUZZ_CHECK_H_
