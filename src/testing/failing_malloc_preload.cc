// Running the real binary out of memory: a library preloaded into it
// (LD_PRELOAD) that makes malloc, and with it operator new, fail on demand.
// It counts every allocation of the process, on every thread, from the
// first the C library lets it see; environment variables say which fail:
//
//   PROTODIAG_FAIL_ALLOCATION=K   the K-th allocation (K >= 1) returns null
//                                 with errno ENOMEM, as under a real shortage
//   PROTODIAG_FAIL_FROM=1         and so does every allocation after it
//   PROTODIAG_ALLOCATION_COUNT=F  at exit, the file F receives three
//                                 numbers: the allocations counted, 1 when
//                                 one was made to fail (0 otherwise), and
//                                 the allocations made before main began
//                                 (the C++ runtime's own, which no handler
//                                 of the program can see fail)
//
// Test-only: built as a module of its own, preloaded by the tests and the
// memory sweep, never linked into anything. glibc only (it forwards to the
// C library's own allocator, __libc_malloc and its kin).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The C library's own allocator, under the names it exports it by.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

std::atomic<uint64_t> counted{0};
std::atomic<bool> fired{false};
std::atomic<bool> reported{false};
uint64_t before_main = 0;

struct Settings {
  uint64_t fail_at = 0;  // 0: none
  bool from_then_on = false;
  const char* count_file = nullptr;
};

uint64_t number_of(const char* text) {
  uint64_t value = 0;
  if (text == nullptr) return 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<uint64_t>(*text - '0');
  }
  return value;
}

// Read at the first allocation, whenever it comes: getenv allocates nothing.
const Settings& settings() {
  static const Settings read = [] {
    Settings s;
    s.fail_at = number_of(std::getenv("PROTODIAG_FAIL_ALLOCATION"));
    s.from_then_on = number_of(std::getenv("PROTODIAG_FAIL_FROM")) != 0;
    s.count_file = std::getenv("PROTODIAG_ALLOCATION_COUNT");
    return s;
  }();
  return read;
}

// Counts one allocation; true when it is to fail.
bool fails_now() {
  const Settings& s = settings();
  const uint64_t n = counted.fetch_add(1, std::memory_order_relaxed) + 1;
  if (s.fail_at == 0 || n < s.fail_at || (n > s.fail_at && !s.from_then_on)) return false;
  fired.store(true, std::memory_order_relaxed);
  errno = ENOMEM;
  return true;
}

// Appends the decimal digits of value at *end.
char* digits(uint64_t value, char* end) {
  char reversed[24];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *end++ = reversed[--n];
  return end;
}

// Writes the count once, allocating nothing.
void report() {
  const char* path = settings().count_file;
  if (path == nullptr || reported.exchange(true)) return;
  char text[64];
  char* end = digits(counted.load(), text);
  *end++ = ' ';
  end = digits(fired.load() ? 1 : 0, end);
  *end++ = ' ';
  end = digits(before_main, end);
  *end++ = '\n';
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, text, static_cast<size_t>(end - text));
  (void)written;
  ::close(fd);
}

[[noreturn]] void exit_now(int status) {
  report();
  ::syscall(SYS_exit_group, status);
  __builtin_unreachable();
}

struct ReportAtExit {
  ~ReportAtExit() { report(); }
} report_at_exit;

using Main = int (*)(int, char**, char**);
Main program_main = nullptr;

// The program's main, once the count before it is taken.
int counting_main(int argc, char** argv, char** env) {
  before_main = counted.load();
  return program_main(argc, argv, env);
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return fails_now() ? nullptr : __libc_malloc(size); }

void* calloc(size_t count, size_t size) {
  return fails_now() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
  if (p != nullptr && size == 0) return __libc_realloc(p, 0);  // a free
  return fails_now() ? nullptr : __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t alignment, size_t size) {
  return fails_now() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) { return memalign(static_cast<size_t>(::sysconf(_SC_PAGESIZE)), size); }

// The C library's start calls main through here: the count before main is
// the one taken as it begins.
using StartMain = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
int __libc_start_main(  // NOLINT(bugprone-reserved-identifier): the C library's name
    Main main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
    void* stack_end) {
  const auto start = reinterpret_cast<StartMain>(::dlsym(RTLD_NEXT, "__libc_start_main"));
  program_main = main;
  return start(counting_main, argc, argv, init, fini, rtld_fini, stack_end);
}

// The tool ends with _Exit, past every destructor: the count is written first.
void _exit(int status) { exit_now(status); }
void _Exit(int status) { exit_now(status); }

}  // extern "C"
