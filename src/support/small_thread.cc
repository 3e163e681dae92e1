#include "support/small_thread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace protodiag {
namespace {

size_t page_bytes() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

}  // namespace

SmallThread::~SmallThread() { join(); }

bool SmallThread::start(std::function<void()> body) {
  if (started_) return false;
  // The lowest page guards against an overflow; the stack grows down to it.
  const size_t guard = page_bytes();
  const size_t bytes = guard + kSmallStackBytes;
  void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return false;
  if (::mprotect(mapping, guard, PROT_NONE) != 0) {
    ::munmap(mapping, bytes);
    return false;
  }
  body_ = std::move(body);
  pthread_attr_t attributes;
  bool started = ::pthread_attr_init(&attributes) == 0;
  if (started) {
    started = ::pthread_attr_setstack(&attributes, static_cast<char*>(mapping) + guard,
                                      kSmallStackBytes) == 0 &&
              ::pthread_create(&thread_, &attributes, &SmallThread::enter, this) == 0;
    ::pthread_attr_destroy(&attributes);
  }
  if (!started) {
    body_ = nullptr;
    ::munmap(mapping, bytes);
    return false;
  }
  mapping_ = mapping;
  mapping_bytes_ = bytes;
  started_ = true;
  return true;
}

void SmallThread::join() {
  if (!started_) return;
  ::pthread_join(thread_, nullptr);
  // The thread's descriptor lives at the top of a stack given to it; once
  // joined, nothing of it is used.
  ::munmap(mapping_, mapping_bytes_);
  mapping_ = nullptr;
  started_ = false;
  body_ = nullptr;
}

void* SmallThread::enter(void* self) {
  static_cast<SmallThread*>(self)->body_();
  return nullptr;
}

}  // namespace protodiag
