/*
 * Small pieces gather in the buffer until one does not fit; large ones bypass it.
 */
#include "support/text_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace protodiag {

void FdSink::print(std::string_view bytes) {
  // back() needs a byte; an empty piece leaves line_open_ unchanged.
  if (bytes.empty()) return;
  line_open_ = bytes.back() != '\n';
  if (bytes.size() > buffer_.size() - size_) {
    // Held bytes go first, so the direct write below keeps the order.
    flush();
    if (bytes.size() >= buffer_.size()) {
      write_out(bytes);
      return;
    }
  }
  std::memcpy(buffer_.data() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void FdSink::flush() {
  write_out(std::string_view(buffer_.data(), size_));
  size_ = 0;
}

void FdSink::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to report a failing standard output
    // A write may take 3 of 10 bytes; the other 7 go round again.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace protodiag
