/*
 * Replaces the global unaligned operator new and delete with malloc and free, passing each such
 * new through one check that may throw std::bad_alloc instead. The constructor fills the shared
 * settings and then arms the check, and the destructor disarms it. All of that state is global to
 * the process, which is why two failures cannot be armed side by side.
 */
#include "testing/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace protodiag {
namespace {

std::atomic<bool> armed{false};
std::atomic<uint64_t> count{0};
std::atomic<bool> has_fired{false};
uint64_t failing = 0;
bool others_only = true;
bool from_then_on = false;
std::thread::id arming_thread;

// Whether this allocation is one to fail.
bool fails_now() {
  if (!armed.load(std::memory_order_acquire)) return false;
  // The arming thread leaves before the counter moves, so under kOthers its own allocations take
  // no number.
  if (others_only && std::this_thread::get_id() == arming_thread) return false;
  // The atomic increment gives racing threads distinct numbers. With failing = 3, allocations 1
  // and 2 pass, 3 fails, and 4 fails only when from_then_on is set.
  const uint64_t n = count.fetch_add(1) + 1;
  if (n != failing && !(from_then_on && n > failing)) return false;
  has_fired = true;
  return true;
}

void* allocate(std::size_t size) {
  if (fails_now()) throw std::bad_alloc();
  // malloc(0) may return null, which the next line would take for exhausted memory.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

AllocationFailure::AllocationFailure(uint64_t n, Threads threads, Span span) {
  arming_thread = std::this_thread::get_id();
  has_fired = false;
  count = 0;
  failing = n;
  others_only = threads == Threads::kOthers;
  from_then_on = span == Span::kFromThenOn;
  // Stored last with release order: a thread whose acquire load sees true also sees the plain
  // settings written above.
  armed.store(true, std::memory_order_release);
}

AllocationFailure::~AllocationFailure() { armed = false; }

bool AllocationFailure::fired() const { return has_fired; }

uint64_t AllocationFailure::counted() const { return count; }

}  // namespace protodiag

// The replacements: every unaligned form of new ends in allocate, every
// unaligned delete in free (the aligned forms stay the library's, as a pair).
void* operator new(std::size_t size) { return protodiag::allocate(size); }
void* operator new[](std::size_t size) { return protodiag::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return protodiag::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return protodiag::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
