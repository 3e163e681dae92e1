// Shared pieces of the huge-input tests: fast writers of generated sources,
// the expected progress output of a walk, and the validity checks of the
// documents (xmllint and rsvg-convert; a test whose checker is absent says
// skipped).
#ifndef PROTODIAG_TESTS_HUGE_HUGE_UTIL_H_
#define PROTODIAG_TESTS_HUGE_HUGE_UTIL_H_

#include <dirent.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "launcher/run.h"

namespace protodiag::e2e {

// clang's test of a sanitizer; g++ defines __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__ instead.
#if defined(__has_feature)
#define PROTODIAG_HAS_FEATURE(name) __has_feature(name)
#else
#define PROTODIAG_HAS_FEATURE(name) 0
#endif

// Whether this build runs under AddressSanitizer, whose shadow memory needs
// more address space than any limit the memory tests set.
#if defined(__SANITIZE_ADDRESS__) || PROTODIAG_HAS_FEATURE(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Whether this build runs under ThreadSanitizer, which maps its shadow
// memory at fixed addresses far beyond any limit these tests set, and may
// start a thread of its own in the program.
#if defined(__SANITIZE_THREAD__) || PROTODIAG_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// What the tool prints when it runs out of memory.
inline const std::string kOutOfMemory = "M\xe9moire insuffisante!\n";

// Generous: the CTest timeout (600 s) is the real guard; this one only turns
// a hang into a failed assertion with the output so far.
inline constexpr int kHugeTimeoutSeconds = 550;

// A prototype's source: header, one inheritance slot per parent, and a few
// public attributes.
inline std::string prototype_source(const std::string& name,
                                    const std::vector<std::string>& parents, int attributes = 1) {
  std::string text = "Section Header\n  + name := " + name + ";\nSection Inherit\n";
  for (const std::string& p : parents) text += "  - parent_" + p + ":" + p + " := " + p + ";\n";
  text += "Section Public\n";
  for (int i = 0; i < attributes; ++i) text += "  + slot" + std::to_string(i) + ":INTEGER;\n";
  return text;
}

inline size_t count_of(const std::string& text, const std::string& pattern) {
  size_t n = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
    ++n;
  }
  return n;
}

// Feeds the document to a command on its standard input; true when the
// command succeeds.
inline bool pipe_succeeds(const std::string& command, const std::string& document) {
  std::signal(SIGPIPE, SIG_IGN);  // a checker that stops reading early must not kill the test
  FILE* pipe = ::popen((command + " >/dev/null 2>&1").c_str(), "w");
  if (pipe == nullptr) return false;
  size_t written = std::fwrite(document.data(), 1, document.size(), pipe);
  int rc = ::pclose(pipe);
  return written == document.size() && rc == 0;
}

// librsvg refuses documents of more than a million elements (its own limit
// against hostile files), so larger diagrams are only checked with xmllint.
inline constexpr size_t kRsvgElementLimit = 1000000;

// Empty when the document (held in memory) is well-formed XML and, when it is
// small enough for librsvg, renders; otherwise what failed. A checker not on
// PATH checks nothing: the test then calls skip_for_missing_svg_checkers.
inline std::string document_problem(const std::string& document) {
  if (have_program("xmllint") && !pipe_succeeds("xmllint --noout --stream --huge -", document)) {
    return "xmllint rejects the document";
  }
  if (have_program("rsvg-convert") && count_of(document, "<") < kRsvgElementLimit &&
      !pipe_succeeds("rsvg-convert -w 512 -h 512", document)) {
    return "rsvg-convert cannot render the document";
  }
  return "";
}

}  // namespace protodiag::e2e

#endif  // PROTODIAG_TESTS_HUGE_HUGE_UTIL_H_
