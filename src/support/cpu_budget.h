// The CPUs the process may use at once: those of its affinity mask (taskset,
// a container's cpuset) and no more than its control group's CPU quota
// allows, rounded up to whole CPUs. A machine's core count says little about
// either.
#ifndef PROTODIAG_SUPPORT_CPU_BUDGET_H_
#define PROTODIAG_SUPPORT_CPU_BUDGET_H_

#include <string_view>

#include "support/file_system.h"

namespace protodiag {

// The whole CPUs, rounded up, that a quota of `quota` microseconds of CPU
// time a period of `period` allows; at least one. 0 when there is no quota
// (quota or period not positive).
unsigned cpus_of_quota(long long quota, long long period);

// The CPUs a cgroup v2 "cpu.max" text allows ("200000 100000": 2); 0 for
// no limit ("max 100000") or a text that is not of that form.
unsigned cpus_of_cpu_max(std::string_view text);

// The same for the cgroup v1 pair cpu.cfs_quota_us, cpu.cfs_period_us
// ("-1" is no limit).
unsigned cpus_of_cfs(std::string_view quota_text, std::string_view period_text);

// The CPUs the quotas of the process's control group and of the groups
// above it allow, the smallest of them, read through fs from
// /proc/self/cgroup and the groups' files below /sys/fs/cgroup (v2, and the
// v1 "cpu" controller); 0 when none sets a limit or none can be read.
unsigned cgroup_cpu_limit(FileSystem& fs);

// The CPUs in the affinity mask of the calling thread (sched_getaffinity),
// or, where the system cannot tell it, the machine's; at least one.
unsigned affinity_cpus();

// The CPUs this process may use: the affinity mask's, cut to the control
// group's limit (cgroup_cpu_limit) when there is one; at least one.
unsigned usable_cpus(unsigned mask_cpus, unsigned limit_cpus);

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_CPU_BUDGET_H_
