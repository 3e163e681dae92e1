// A result code for operations that can fail. Errors are values: the caller
// decides what to print and which exit status to use.
#ifndef PROTODIAG_SUPPORT_STATUS_H_
#define PROTODIAG_SUPPORT_STATUS_H_

#include <string>
#include <utility>

namespace protodiag {

class Status {
 public:
  Status() = default;
  static Status ok() { return Status(); }
  static Status error(std::string message) { return Status(std::move(message)); }

  bool is_ok() const { return !failed_; }
  // Human-readable cause (for diagnostics in tests; user messages are built by callers).
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_STATUS_H_
