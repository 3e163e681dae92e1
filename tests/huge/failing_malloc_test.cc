// Running the real binary out of memory at every allocation it makes: with
// the failing-malloc preload (src/testing/failing_malloc_preload.cc), the
// K-th allocation fails, alone or with every one after it, for every K of a
// run. Each run ends with the full run's bytes, or with what it had printed
// up to some point, the out-of-memory message and status 1: no abort, no
// lost output, no diagram cut short with status 0. Only allocations made
// before main (the C++ runtime's reserve for exceptions) are out of the
// program's reach: with every allocation failing from one of those, no
// exception can be thrown at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "huge_util.h"

namespace protodiag::e2e {
namespace {

struct Failing {
  uint64_t allocation = 0;  // 0: none fails
  bool from_then_on = false;
};

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  bool written = false;
  std::string document;
  uint64_t allocations = 0;  // counted by the preload
  uint64_t before_main = 0;
};

Outcome run_failing(const TempDir& tmp, const std::string& output, const Failing& failing) {
  const std::string document = tmp.at(output);
  ::unlink(document.c_str());
  std::string command = "PROTODIAG_ALLOCATION_COUNT='" + tmp.at("count") + "' ";
  if (failing.allocation > 0) {
    command += "PROTODIAG_FAIL_ALLOCATION=" + std::to_string(failing.allocation) + " ";
  }
  if (failing.from_then_on) command += "PROTODIAG_FAIL_FROM=1 ";
  command += std::string("LD_PRELOAD='") + PROTODIAG_FAILING_MALLOC + "' exec '" +
             protodiag_binary() + "' '" + tmp.at("src") + "' '" + document + "' >'" +
             tmp.at("out.txt") + "' 2>'" + tmp.at("err.txt") + "'";
  Outcome outcome;
  outcome.status = shell(command);
  outcome.out = read_file(tmp.at("out.txt"));
  outcome.err = read_file(tmp.at("err.txt"));
  outcome.written = file_exists(document);
  outcome.document = read_file(document);
  std::istringstream counts(read_file(tmp.at("count")));
  int fired = 0;
  counts >> outcome.allocations >> fired >> outcome.before_main;
  return outcome;
}

// A small tree for every stage: nested directories, more files than the
// walk's threads take in one run of work, parents and slots.
void write_tree(TempDir& tmp) {
  for (int i = 0; i < 40; ++i) {
    const std::string name = "p" + std::to_string(i);
    std::vector<std::string> parents;
    if (i > 0) parents.push_back("p" + std::to_string((i - 1) / 3));
    tmp.write("src/d" + std::to_string(i % 3) + "/e" + std::to_string(i % 2) + "/" + name + ".li",
              prototype_source(name, parents, 3));
  }
}

TEST(FailingMalloc, EveryAllocationOfTheBinaryFailingEndsWithTheMessageOrTheFullBytes) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer replaces malloc itself";
  TempDir tmp;
  write_tree(tmp);
  for (const char* output : {"d.svg", "d.html"}) {
    const Outcome full = run_failing(tmp, output, {});
    ASSERT_EQ(full.status, 0) << full.out << full.err;
    ASSERT_TRUE(full.err.empty()) << full.err;
    ASSERT_GT(full.allocations, 100u) << "the preload counted nothing";
    for (const bool from_then_on : {false, true}) {
      SCOPED_TRACE(std::string(output) + (from_then_on ? ", from then on" : ", once"));
      int with_message = 0;
      // A few past the count: the threads move it a little.
      for (uint64_t k = 1; k <= full.allocations + 16; ++k) {
        const Outcome o = run_failing(tmp, output, {k, from_then_on});
        const std::string where = "allocation " + std::to_string(k);
        if (from_then_on && k <= o.before_main) continue;  // out of main's reach
        ASSERT_EQ(o.err, "") << where;
        if (o.status == 0) {
          ASSERT_EQ(o.out, full.out) << where;
          ASSERT_TRUE(o.document == full.document) << where << ": another document";
          continue;
        }
        ASSERT_EQ(o.status, 1) << where << ": " << o.out;
        ASSERT_TRUE(o.out.ends_with(kOutOfMemory)) << where << ": " << o.out;
        const std::string printed = o.out.substr(0, o.out.size() - kOutOfMemory.size());
        ASSERT_TRUE(full.out.starts_with(printed)) << where << ": " << o.out;
        if (o.written) {
          ASSERT_TRUE(full.document.starts_with(o.document))
              << where << ": not the start of the document";
        }
        ++with_message;
      }
      EXPECT_GT(with_message, 0) << "no run ran out of memory";
    }
  }
}

}  // namespace
}  // namespace protodiag::e2e
