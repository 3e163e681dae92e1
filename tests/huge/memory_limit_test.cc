// Running out of memory: under an address-space limit (ulimit -v) the tool
// must either finish normally or end with the one-line message and status 1,
// never with a crash or an abort, wherever the allocation that fails lies
// (reading, parsing, layout, writing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"
#include "huge_util.h"

namespace protodiag::e2e {
namespace {

struct LimitedRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the binary under `ulimit -v` (KiB) through a shell; no arguments
// given means "-help".
LimitedRun run_with_limit(const TempDir& tmp, long kib, bool help = false) {
  const std::string arguments =
      help ? "-help" : "'" + tmp.at("src") + "' '" + tmp.at("d.svg") + "'";
  const std::string command = "ulimit -v " + std::to_string(kib) + " && exec '" +
                              protodiag_binary() + "' " + arguments + " >'" + tmp.at("out.txt") +
                              "' 2>'" + tmp.at("err.txt") + "'";
  LimitedRun run;
  run.status = shell(command);
  run.out = read_file(tmp.at("out.txt"));
  run.err = read_file(tmp.at("err.txt"));
  return run;
}

TEST(MemoryLimit, ExhaustionEndsWithTheMessageAndStatusOne) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
  if (kThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer needs an unlimited address space";
  TempDir tmp;
  // Inputs that need memory at every stage: one 20 MB source, and many
  // prototypes with slots for the layout and the document.
  std::string big = prototype_source("big", {}, 1);
  while (big.size() < (20u << 20)) big += "  + filler_attribute_with_a_long_name:SOME_TYPE;\n";
  tmp.write("src/big.li", big);
  big.clear();
  big.shrink_to_fit();
  for (int i = 0; i < 3000; ++i) {
    tmp.write(
        "src/many/p" + std::to_string(i) + ".li",
        prototype_source("p" + std::to_string(i), {i ? "p" + std::to_string(i / 2) : "big"}, 8));
  }
  int exhausted = 0;
  int finished = 0;
  // One run under a limit: finished (true), or ended cleanly for lack of
  // memory (false). Limits too low to load the program are not counted.
  auto finishes_under = [&](long mib) {
    SCOPED_TRACE("limit " + std::to_string(mib) + " MiB");
    if (run_with_limit(tmp, mib * 1024, true).status != 0) return false;
    LimitedRun run = run_with_limit(tmp, mib * 1024);
    EXPECT_EQ(run.err, "");
    if (run.status == 0) {
      ++finished;
      return true;
    }
    EXPECT_EQ(run.status, 1) << "not a clean exit; stdout ends: "
                             << run.out.substr(run.out.size() > 200 ? run.out.size() - 200 : 0);
    ++exhausted;
    // The message is the last line; nothing but the walk's output before it.
    EXPECT_GE(run.out.size(), kOutOfMemory.size());
    if (run.out.size() >= kOutOfMemory.size()) {
      EXPECT_EQ(run.out.substr(run.out.size() - kOutOfMemory.size()), kOutOfMemory);
    }
    EXPECT_EQ(run.out.rfind(head(tmp.at("src")), 0), 0u);
    return false;
  };
  // A coarse sweep, then a bisection between the highest limit that failed
  // and the lowest that finished: the allocation that fails moves through
  // the stages as the limit rises.
  long low = 0;
  long high = 0;
  for (long mib = 16; mib <= 4096 && high == 0; mib = mib * 3 / 2) {
    if (finishes_under(mib)) {
      high = mib;
    } else {
      low = mib;
    }
  }
  for (int step = 0; step < 8 && high - low > 1; ++step) {
    long mid = (low + high) / 2;
    (finishes_under(mid) ? high : low) = mid;
  }
  EXPECT_GT(exhausted, 0) << "no limit was low enough to exhaust memory";
  EXPECT_GT(finished, 0) << "no limit was high enough to finish";
}

}  // namespace
}  // namespace protodiag::e2e
