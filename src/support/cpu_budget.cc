/*
 * Works out how many CPUs the process may use from two sources: the scheduler's affinity mask and
 * the CPU quotas of its control groups. The quota side reads the process's group list, walks from
 * each relevant group up to the mount root, turns each quota text into a CPU count and keeps the
 * smallest. Throughout, a count of 0 means "no limit", and missing files or malformed texts also
 * come out as 0, so neither can lower the result. usable_cpus joins the two figures, which the
 * caller obtains and passes in.
 */
#include "support/cpu_budget.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace protodiag {
namespace {

// The text without the blanks and line feeds around it.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// A whole decimal number filling the text; false otherwise.
bool whole_number(std::string_view text, long long* value) {
  // from_chars skips no blanks and takes no plus sign, so callers trim first. A number too large
  // for long long sets ec, and trailing bytes as in "12x" leave ptr short of end; both count as no
  // number.
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end;
}

// The group directories from `dir` up to `root`, innermost first: "/a/b"
// gives root + "/a/b", root + "/a", root.
std::vector<std::string> group_and_ancestors(const std::string& root, std::string_view dir) {
  std::vector<std::string> dirs;
  std::string path(trimmed(dir));
  while (!path.empty() && path.back() == '/') path.pop_back();
  // Each round cuts the last "/name" off. For "/a/b" the path becomes "/a", then empty, which
  // pushes root itself and ends the loop, as nothing is left to cut.
  for (;;) {
    dirs.push_back(root + path);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) break;
    path.resize(slash);
  }
  // A path without a leading slash ends the loop before it is empty, so root is added here;
  // otherwise root is already last and must not appear twice.
  if (dirs.back() != root) dirs.push_back(root);
  return dirs;
}

// Whether a comma-separated list of controllers names `name`.
bool names_controller(std::string_view list, std::string_view name) {
  // Whole names are compared, so "cpu" is found in "cpu,cpuacct" but not in "cpuset". With no
  // comma left, substr(0, npos) is the entire rest.
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (list.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// The smaller of two limits where 0 stands for none; a plain minimum would let an absent limit win
// over a real one.
unsigned tighter(unsigned limit, unsigned other) {
  if (other == 0) return limit;
  return limit == 0 ? other : std::min(limit, other);
}

// A file that cannot be read gives empty text, which the parsers above turn into "no limit".
std::string read_text(FileSystem& fs, const std::string& path) {
  std::string text;
  if (!fs.read_file(path, &text).is_ok()) text.clear();
  return text;
}

}  // namespace

unsigned cpus_of_quota(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  // Rounds up by the remainder: 150000 / 100000 is 1 with 50000 left, so 2. Adding period - 1
  // before dividing could overflow for huge quotas.
  const long long cpus = quota / period + (quota % period != 0 ? 1 : 0);
  // The upper bound keeps the value within unsigned before the cast.
  return static_cast<unsigned>(std::clamp<long long>(cpus, 1, 1 << 20));
}

unsigned cpus_of_cpu_max(std::string_view text) {
  text = trimmed(text);
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return 0;
  long long quota = 0;
  long long period = 0;
  if (!whole_number(text.substr(0, blank), &quota)) return 0;  // "max", or not a number
  // The rest is trimmed because several blanks may separate the numbers; a third number stays in
  // the text and makes it invalid.
  if (!whole_number(trimmed(text.substr(blank + 1)), &period)) return 0;
  return cpus_of_quota(quota, period);
}

unsigned cpus_of_cfs(std::string_view quota_text, std::string_view period_text) {
  long long quota = 0;
  long long period = 0;
  if (!whole_number(trimmed(quota_text), &quota)) return 0;
  if (!whole_number(trimmed(period_text), &period)) return 0;
  return cpus_of_quota(quota, period);
}

unsigned cgroup_cpu_limit(FileSystem& fs) {
  const std::string groups = read_text(fs, "/proc/self/cgroup");
  // Starts as "no limit" and is tightened by each group of each matching hierarchy. Ancestors
  // count because a parent's quota also binds its children.
  unsigned limit = 0;
  // One line a hierarchy: "ID:CONTROLLERS:PATH"; v2's is "0::PATH".
  std::string_view rest = groups;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t first = line.find(':');
    if (first == std::string_view::npos) continue;
    // Only the first two colons split the line, so a path may itself contain colons.
    const size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view dir = line.substr(second + 1);
    if (id == "0" && controllers.empty()) {
      for (const std::string& group : group_and_ancestors("/sys/fs/cgroup", dir)) {
        limit = tighter(limit, cpus_of_cpu_max(read_text(fs, group + "/cpu.max")));
      }
    } else if (names_controller(controllers, "cpu")) {
      for (const std::string& group : group_and_ancestors("/sys/fs/cgroup/cpu", dir)) {
        limit = tighter(limit, cpus_of_cfs(read_text(fs, group + "/cpu.cfs_quota_us"),
                                           read_text(fs, group + "/cpu.cfs_period_us")));
      }
    }
  }
  return limit;
}

unsigned affinity_cpus() {
#if defined(CPU_ALLOC) && defined(CPU_COUNT_S)
  // Masks larger than the fixed cpu_set_t are asked for until one fits.
  for (int cpus = 1024; cpus <= (1 << 16); cpus *= 2) {
    cpu_set_t* mask = CPU_ALLOC(cpus);
    if (mask == nullptr) break;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, mask);
    const bool read = ::sched_getaffinity(0, size, mask) == 0;
    const int count = read ? CPU_COUNT_S(size, mask) : 0;
    CPU_FREE(mask);
    if (read) return static_cast<unsigned>(std::max(count, 1));
    if (errno != EINVAL) break;
  }
#endif
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned usable_cpus(unsigned mask_cpus, unsigned limit_cpus) {
  return std::max(1u, tighter(mask_cpus, limit_cpus));
}

}  // namespace protodiag
