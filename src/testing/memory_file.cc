/*
 * Wraps an anonymous in-memory file whose descriptor lives as long as the object.
 */
#include "testing/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace protodiag {

MemoryFile::MemoryFile() : fd_(::memfd_create("protodiag-test", MFD_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error("memfd_create failed");
}

MemoryFile::~MemoryFile() { ::close(fd_); }

std::string MemoryFile::contents() const {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    // pread takes its own offset, so reading back leaves the descriptor's position where the
    // writer had it.
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n <= 0) return text;
    text.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

}  // namespace protodiag
