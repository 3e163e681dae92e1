/*
 * Gathers messages in a buffer and writes them out once it holds 64 KiB or on flush.
 */
#include "support/text_sink.h"

#include <unistd.h>

#include <cerrno>

namespace protodiag {

void FdSink::print(std::string_view bytes) {
  buffer_.append(bytes);
  // An empty print leaves the flag as it was; back() needs at least one byte.
  if (!bytes.empty()) line_open_ = bytes.back() != '\n';
  if (buffer_.size() >= (1 << 16)) flush();
}

void FdSink::flush() {
  const char* data = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nowhere to report a failing standard output
    data += n;
    left -= static_cast<size_t>(n);
  }
  buffer_.clear();
}

}  // namespace protodiag
