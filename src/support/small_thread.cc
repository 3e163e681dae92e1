#include "support/small_thread.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace protodiag {
namespace {

size_t page_bytes() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

int add_tls_bytes(dl_phdr_info* info, size_t, void* total) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type == PT_TLS) *static_cast<size_t*>(total) += header.p_memsz + header.p_align;
  }
  return 0;
}

// What the C library takes from the top of a stack it is given: the
// thread's descriptor and the thread-local storage of the modules loaded
// (a few KiB, but most of a MiB under ThreadSanitizer, whose state lives
// there), rounded up to pages, with a page to spare for the descriptor.
size_t thread_storage_bytes() {
  static const size_t bytes = [] {
    size_t total = 0;
    ::dl_iterate_phdr(&add_tls_bytes, &total);
    const size_t page = page_bytes();
    return (total + page - 1) / page * page + page;
  }();
  return bytes;
}

}  // namespace

SmallThread::~SmallThread() { join(); }

bool SmallThread::start(std::function<void()> body) {
  if (started_) return false;
  // The lowest page guards against an overflow; the stack grows down to it
  // from below the thread's own storage.
  const size_t guard = page_bytes();
  const size_t stack = thread_storage_bytes() + kSmallStackBytes;
  const size_t bytes = guard + stack;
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
    started =
        ::pthread_attr_setstack(&attributes, static_cast<char*>(mapping) + guard, stack) == 0 &&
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
