// Where the tool's messages go. Standard output in the tool; a string in tests.
// Bytes go out in order; the driver flushes before every exit.
#ifndef PROTODIAG_SUPPORT_TEXT_SINK_H_
#define PROTODIAG_SUPPORT_TEXT_SINK_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace protodiag {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void print(std::string_view bytes) = 0;
  virtual void flush() {}
};

class StringSink : public TextSink {
 public:
  void print(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Buffered writes to a file descriptor (standard output in the tool),
// through a buffer the caller gives, which it must keep while the sink
// lives (none: every print goes straight out). Neither print nor flush ever
// allocates, so that what a run printed, and its message, still go out
// once memory has run out.
class FdSink : public TextSink {
 public:
  FdSink(int fd, std::span<char> buffer) : fd_(fd), buffer_(buffer) {}
  ~FdSink() override { flush(); }
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;
  void print(std::string_view bytes) override;
  void flush() override;
  // Whether the last byte printed, if any, was not a line feed.
  bool line_open() const { return line_open_; }

 private:
  void write_out(std::string_view bytes);

  int fd_;
  std::span<char> buffer_;
  size_t size_ = 0;  // bytes held in buffer_
  bool line_open_ = false;
};

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_TEXT_SINK_H_
