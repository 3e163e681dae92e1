// A result code for operations that can fail. Errors are values: a failure
// says what went wrong and with what (its code and subject); the driver alone
// turns it into the user's message and picks the exit status.
#ifndef PROTODIAG_SUPPORT_STATUS_H_
#define PROTODIAG_SUPPORT_STATUS_H_

#include <cstdint>
#include <string>
#include <utility>

namespace protodiag {

enum class StatusCode : uint8_t {
  kOk,
  kSystemError,       // a file system call failed; detail() says which
  kSourceNotOpen,     // subject: the source file's name
  kOutputNotOpen,     // subject: the output file's name
  kOutputNotWritten,  // subject: the output file's name
  kDirectoryMissing,  // subject: the directory's path, tidied
  kOutOfMemory,
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status ok() { return Status(); }
  // A failed system call (or a fake one), described for diagnostics, with
  // the errno it failed with (0 when none says why).
  static Status error(std::string detail, int error_number = 0) {
    Status status(StatusCode::kSystemError, "", std::move(detail));
    status.error_number_ = error_number;
    return status;
  }
  // A failure the user is told about.
  static Status failure(StatusCode code, std::string subject) {
    return Status(code, std::move(subject), "");
  }

  bool is_ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  const std::string& subject() const { return subject_; }
  // What a system error was about; empty for the other codes.
  const std::string& detail() const { return detail_; }
  // The errno a system error failed with; 0 for the other codes.
  int error_number() const { return error_number_; }

 private:
  Status(StatusCode code, std::string subject, std::string detail)
      : code_(code), subject_(std::move(subject)), detail_(std::move(detail)) {}
  StatusCode code_ = StatusCode::kOk;
  std::string subject_;
  std::string detail_;
  int error_number_ = 0;
};

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_STATUS_H_
