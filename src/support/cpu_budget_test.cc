/*
 * Checks the CPU budget in three layers: the quota texts alone, the cut of the mask count to a
 * limit, and the whole group lookup. The lookup tests put a group list and quota files into an
 * in-memory file system, so their results do not depend on the machine running them. Files left
 * out of it stand for groups that set no limit or cannot be seen.
 */
#include "support/cpu_budget.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_file_system.h"

namespace protodiag {
namespace {

TEST(CpuQuota, TextsGiveWholeCpusRoundedUp) {
  struct Case {
    const char* text;
    unsigned cpus;
  };
  // The rows with two valid numbers pin the rounding, and the others each break one step of the
  // parse: no blank to split at, a quota that is not a whole number, a value that is not positive,
  // or a number beyond long long. All of those must give 0, not a small limit.
  const Case cases[] = {
      {"max 100000\n", 0},          // no limit
      {"max\n", 0},                 // no period given
      {"100000 100000\n", 1},       // one CPU
      {"200000 100000\n", 2},       // two
      {"150000 100000\n", 2},       // one and a half: rounded up
      {"50000 100000\n", 1},        // half a CPU is one thread
      {"1000 100000\n", 1},         // the smallest quota
      {"800000 100000", 8},         // no line feed
      {"  300000   100000 \n", 3},  // extra blanks
      {"", 0},
      {"\n", 0},
      {"0 100000\n", 0},   // not a quota
      {"-1 100000\n", 0},  // nor this
      {"100000 0\n", 0},
      {"100000\n", 0},
      {"12x 100000\n", 0},
      {"100000 100000 7\n", 0},
      {"99999999999999999999 100000\n", 0},  // out of range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpus_of_cpu_max(c.text), c.cpus) << '"' << c.text << '"';
  }
}

// Each value comes from its own file here, so an empty string plays the part of a file that could
// not be read. 250000 over 100000 is 2 with a remainder, hence 3; 400000 over 200000 shows that
// the period is really divided by.
TEST(CpuQuota, VersionOnePairsGiveWholeCpusRoundedUp) {
  struct Case {
    const char* quota;
    const char* period;
    unsigned cpus;
  };
  const Case cases[] = {
      {"-1\n", "100000\n", 0},  // no limit
      {"100000\n", "100000\n", 1}, {"250000\n", "100000\n", 3},
      {"400000\n", "200000\n", 2}, {"", "100000\n", 0},  // unreadable quota
      {"100000\n", "", 0},                               // unreadable period
      {"abc\n", "100000\n", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpus_of_cfs(c.quota, c.period), c.cpus) << '"' << c.quota << "\" \"" << c.period;
  }
}

// A limit may only lower the mask's count: 15 with limit 2 gives 2, but 1 with limit 4 stays 1.
TEST(CpuQuota, UsableCpusAreTheMaskCutToTheLimit) {
  EXPECT_EQ(usable_cpus(15, 0), 15u);  // no limit
  EXPECT_EQ(usable_cpus(15, 2), 2u);
  EXPECT_EQ(usable_cpus(1, 4), 1u);
  EXPECT_EQ(usable_cpus(0, 0), 1u);  // never none
  EXPECT_EQ(usable_cpus(3, 3), 3u);
}

// The real mask depends on where the test runs, so only the lower bound can be asserted.
TEST(CpuQuota, TheAffinityMaskHasAtLeastOneCpu) { EXPECT_GE(affinity_cpus(), 1u); }

// The control group's limit as read through the file system.
TEST(CgroupLimit, VersionTwoTakesTheTightestQuotaFromTheGroupUp) {
  MemoryFileSystem fs;
  fs.add_file("/proc/self/cgroup", "0::/a/b\n");
  fs.add_file("/sys/fs/cgroup/a/b/cpu.max", "max 100000\n");
  fs.add_file("/sys/fs/cgroup/a/cpu.max", "300000 100000\n");
  fs.add_file("/sys/fs/cgroup/cpu.max", "500000 100000\n");
  // The group itself has no limit, its parent allows 3 and the root 5, so 3 is the smallest that
  // counts.
  EXPECT_EQ(cgroup_cpu_limit(fs), 3u);
}

// The path "/" loses its slash and becomes empty, so the mount root is the one directory read.
TEST(CgroupLimit, VersionTwoGroupAtTheRootOfItsNamespace) {
  MemoryFileSystem fs;
  fs.add_file("/proc/self/cgroup", "0::/\n");
  fs.add_file("/sys/fs/cgroup/cpu.max", "200000 100000\n");
  EXPECT_EQ(cgroup_cpu_limit(fs), 2u);
}

// The three directories named by the path have no files and add no limit; the walk still ends at
// the root, whose quota gives 1.
TEST(CgroupLimit, VersionTwoGroupNotVisibleFallsBackToTheMountsRoot) {
  // A namespace that shows a path its mount does not have.
  MemoryFileSystem fs;
  fs.add_file("/proc/self/cgroup", "0::/outside/the/namespace\n");
  fs.add_file("/sys/fs/cgroup/cpu.max", "100000 100000\n");
  EXPECT_EQ(cgroup_cpu_limit(fs), 1u);
}

TEST(CgroupLimit, VersionOneCpuController) {
  MemoryFileSystem fs;
  // "cpu" shares its line with "cpuacct" and must still be found, while "cpuset" must not match.
  // The step's quota of -1 is no limit, so the parent's 200000 over 100000 decides.
  fs.add_file("/proc/self/cgroup",
              "4:memory:/job\n3:cpu,cpuacct:/job/step\n2:cpuset:/\n1:name=systemd:/\n");
  fs.add_file("/sys/fs/cgroup/cpu/job/step/cpu.cfs_quota_us", "-1\n");
  fs.add_file("/sys/fs/cgroup/cpu/job/step/cpu.cfs_period_us", "100000\n");
  fs.add_file("/sys/fs/cgroup/cpu/job/cpu.cfs_quota_us", "200000\n");
  fs.add_file("/sys/fs/cgroup/cpu/job/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(cgroup_cpu_limit(fs), 2u);
}

TEST(CgroupLimit, NoLimitWhereNothingSetsOneOrNothingCanBeRead) {
  {
    MemoryFileSystem fs;  // no /proc
    EXPECT_EQ(cgroup_cpu_limit(fs), 0u);
  }
  {
    MemoryFileSystem fs;
    fs.add_file("/proc/self/cgroup", "0::/\n");  // no cpu.max: the controller is off
    EXPECT_EQ(cgroup_cpu_limit(fs), 0u);
  }
  {
    MemoryFileSystem fs;
    fs.add_file("/proc/self/cgroup", "9:name=systemd:/\n1:cpu:/\n0::/\n");
    fs.add_file("/sys/fs/cgroup/cpu.max", "max 100000\n");
    fs.add_file("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n");
    fs.add_file("/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(cgroup_cpu_limit(fs), 0u);
  }
  {
    MemoryFileSystem fs;
    // None of these lines yields a group: the first has no colon, the second has an empty ID and
    // no controllers, and the third lacks its second colon.
    fs.add_file("/proc/self/cgroup", "garbage\n::\n0:\n");
    EXPECT_EQ(cgroup_cpu_limit(fs), 0u);
  }
}

TEST(CgroupLimit, BothHierarchiesCountTheTighterWins) {
  MemoryFileSystem fs;
  fs.add_file("/proc/self/cgroup", "1:cpu:/g\n0::/g\n");
  fs.add_file("/sys/fs/cgroup/g/cpu.max", "400000 100000\n");
  fs.add_file("/sys/fs/cgroup/cpu/g/cpu.cfs_quota_us", "100000\n");
  fs.add_file("/sys/fs/cgroup/cpu/g/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(cgroup_cpu_limit(fs), 1u);
}

}  // namespace
}  // namespace protodiag
