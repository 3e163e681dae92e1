// Threads never make a run fail: under an address-space limit (ulimit -v)
// the run on every CPU of the test's mask ends as the run on one CPU does,
// with the same bytes wherever that one completes, and runs out of memory
// only where it does. And the thread count follows the CPUs the process may
// use: one CPU, one thread (no routing thread either).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "huge_util.h"
#include "launcher/run.h"
#include "support/cpu_budget.h"
#include "support/file_system.h"

namespace protodiag::e2e {
namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;

// A code-base-like tree: prototypes with slots in nested directories, each
// a child of an earlier one.
void write_tree(TempDir& tmp, int prototypes) {
  for (int i = 0; i < prototypes; ++i) {
    const std::string name = "p" + std::to_string(i);
    std::vector<std::string> parents;
    if (i > 0) parents.push_back("p" + std::to_string((i - 1) / 3));
    if (i > 10 && i % 10 == 0) parents.push_back("p" + std::to_string(i / 7));
    tmp.write("src/d" + std::to_string(i % 7) + "/e" + std::to_string(i % 5) + "/" + name + ".li",
              prototype_source(name, parents, 6 + i % 5));
  }
}

struct Outcome {
  RunResult run;
  std::string document;
};

Outcome run_limited(const TempDir& tmp, const std::string& output, const RunLimits& limits) {
  Outcome outcome;
  outcome.run = run_protodiag_within({tmp.at("src"), tmp.at(output)}, limits);
  outcome.document = outcome.run.status == 0 ? read_file(tmp.at(output)) : "";
  return outcome;
}

Outcome run_limited(const TempDir& tmp, const std::string& output, uint64_t limit,
                    const std::vector<int>& cpus) {
  return run_limited(tmp, output, RunLimits{limit, cpus});
}

// A run that ran out of memory cleanly: status 1, the message last.
void expect_out_of_memory(const Outcome& o) {
  EXPECT_EQ(o.run.status, 1);
  ASSERT_GE(o.run.out.size(), kOutOfMemory.size());
  EXPECT_EQ(o.run.out.substr(o.run.out.size() - kOutOfMemory.size()), kOutOfMemory);
}

// The end of a run's standard output, for a failure's message.
std::string tail(const std::string& out) {
  return out.substr(out.size() > 160 ? out.size() - 160 : 0);
}

std::string limit_text(uint64_t limit) { return std::to_string(limit / kKiB) + " KiB"; }

TEST(ThreadLimits, UnderAnAddressLimitThreadsEndAsOneThreadDoes) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
  if (kThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer needs an unlimited address space";
  const std::vector<int> all = own_cpus();
  if (all.size() < 2) GTEST_SKIP() << "one CPU in the test's mask: nothing to compare";
  const std::vector<int> one = {all.front()};
  TempDir tmp;
  write_tree(tmp, 3000);
  for (const char* layout : {"exact", "packed"}) {
    const LayoutSetting setting(std::string{layout});
    for (const char* output : {"d.svg", "d.html"}) {
      SCOPED_TRACE(std::string(layout) + ", " + output);
      const Outcome reference = run_limited(tmp, output, 0, all);
      ASSERT_EQ(reference.run.status, 0) << reference.run.out;
      // The lowest limit at which one thread completes, to 16 KiB: the
      // allocation that fails moves through the stages as the limit rises.
      uint64_t low = 4 * kMiB;
      uint64_t high = 256 * kMiB;
      ASSERT_EQ(run_limited(tmp, output, high, one).run.status, 0);
      while (high - low > 16 * kKiB) {
        const uint64_t mid = (low + high) / 2 / (4 * kKiB) * (4 * kKiB);
        (run_limited(tmp, output, mid, one).run.status == 0 ? high : low) = mid;
      }
      // Below it, at it, and above it.
      std::vector<uint64_t> limits;
      for (const int64_t offset : {-1024, -256, -64, 0, 16, 32, 64, 256, 1024, 4096, 16384}) {
        limits.push_back(static_cast<uint64_t>(static_cast<int64_t>(high) + offset * 1024));
      }
      for (const uint64_t mib : {16, 32, 48, 64, 96, 128}) limits.push_back(mib * kMiB);
      for (const uint64_t limit : limits) {
        SCOPED_TRACE("limit " + limit_text(limit) + ", one thread from " + limit_text(high));
        const Outcome alone = run_limited(tmp, output, limit, one);
        const Outcome threads = run_limited(tmp, output, limit, all);
        EXPECT_EQ(alone.run.err, "");
        EXPECT_EQ(threads.run.err, "");
        if (alone.run.status == 0) {
          EXPECT_EQ(threads.run.status, 0)
              << "threads failed where one thread completes: " << tail(threads.run.out);
          EXPECT_TRUE(threads.run.out == alone.run.out) << tail(threads.run.out);
          EXPECT_TRUE(threads.document == alone.document) << "documents differ";
          EXPECT_TRUE(alone.document == reference.document) << "not the unlimited document";
        } else {
          expect_out_of_memory(alone);
          // Completing where one thread does not is no fault; failing is
          // the same failure.
          if (threads.run.status == 0) {
            EXPECT_TRUE(threads.document == reference.document);
          } else {
            expect_out_of_memory(threads);
          }
        }
      }
    }
  }
}

// Nor for want of file descriptors: under a limit on open files (ulimit
// -n) the run on every CPU, whose threads hold a source file open each,
// ends as the run on one CPU does, which holds one at a time: a file the
// threads could not open for the others' descriptors is opened again alone.
TEST(ThreadLimits, UnderADescriptorLimitThreadsEndAsOneThreadDoes) {
  // Their checks take descriptors of their own (a pipe to probe memory):
  // near the least limit they fail, and report it with addresses of the run.
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
  const std::vector<int> all = own_cpus();
  if (all.size() < 2) GTEST_SKIP() << "one CPU in the test's mask: nothing to compare";
  const std::vector<int> one = {all.front()};
  TempDir tmp;
  write_tree(tmp, 600);
  auto run_with = [&](const std::string& output, uint64_t open_files,
                      const std::vector<int>& cpus) {
    RunLimits limits;
    limits.cpus = cpus;
    limits.open_files = open_files;
    return run_limited(tmp, output, limits);
  };
  for (const char* output : {"d.svg", "d.html"}) {
    SCOPED_TRACE(output);
    // The least limit at which one thread completes: below it, the program
    // does not even load, or one source file cannot be opened.
    uint64_t least = 0;
    for (uint64_t n = 3; n <= 256 && least == 0; ++n) {
      if (run_with(output, n, one).run.status == 0) least = n;
    }
    ASSERT_NE(least, 0u) << "one thread never completes under a descriptor limit";
    for (uint64_t n = least - 1; n <= least + 10; ++n) {
      SCOPED_TRACE(std::to_string(n) + " open files, one thread from " + std::to_string(least));
      const Outcome alone = run_with(output, n, one);
      const Outcome threads = run_with(output, n, all);
      EXPECT_EQ(threads.run.status, alone.run.status) << tail(threads.run.out);
      EXPECT_TRUE(threads.run.out == alone.run.out) << tail(threads.run.out);
      EXPECT_TRUE(threads.document == alone.document) << "documents differ";
      EXPECT_EQ(threads.run.err, alone.run.err);
    }
  }
}

// The thread count under a mask: one a CPU, up to eight, and cut to the
// control group's quota where there is one; one CPU means one thread for
// the whole run.
TEST(ThreadLimits, ThreadCountFollowsTheCpuMask) {
  const std::vector<int> all = own_cpus();
  ASSERT_FALSE(all.empty());
  const unsigned quota = cgroup_cpu_limit(real_file_system());
  TempDir tmp;
  write_tree(tmp, 20000);
  const LayoutSetting setting(std::string{"packed"});  // the walk takes most of the run
  std::vector<std::vector<int>> masks = {{all[0]}};
  if (all.size() >= 2) masks.push_back({all[0], all[1]});
  masks.push_back(all);
  std::string expected_out;
  for (const std::vector<int>& mask : masks) {
    SCOPED_TRACE(std::to_string(mask.size()) + " CPUs");
    int max_threads = 0;
    const RunResult run =
        run_protodiag_within({tmp.at("src"), tmp.at("d.svg")}, {0, mask}, "", &max_threads);
    ASSERT_EQ(run.status, 0);
    if (expected_out.empty()) expected_out = run.out;
    EXPECT_EQ(run.out, expected_out);
    const unsigned expected = walk_threads(usable_cpus(static_cast<unsigned>(mask.size()), quota));
    if (kThreadSanitizer) {
      // Its own thread may be seen beside the tool's, or not yet.
      EXPECT_GE(static_cast<unsigned>(max_threads), expected);
      EXPECT_LE(static_cast<unsigned>(max_threads), expected + 1);
    } else {
      EXPECT_EQ(static_cast<unsigned>(max_threads), expected);
    }
  }
  if (all.size() < 2) GTEST_SKIP() << "one CPU in the test's mask: the two-CPU mask is not tried";
}

}  // namespace
}  // namespace protodiag::e2e
