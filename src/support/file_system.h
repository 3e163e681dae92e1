// The file system as the tool sees it: entry status without following links,
// directory listings in the system's order, whole-file reads, and an output
// stream. Behind an interface so that tests can choose listing orders and
// fault cases without touching disk.
#ifndef PROTODIAG_SUPPORT_FILE_SYSTEM_H_
#define PROTODIAG_SUPPORT_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace protodiag {

struct EntryStatus {
  bool is_directory = false;  // the entry itself; a symbolic link never is one
  int64_t size = 0;
};

// What a directory listing tells of an entry's kind, when the system's
// directory reading says it (most file systems do): a directory (never a
// symbolic link, whatever it points to), or anything else.
enum class ListedKind : uint8_t { kUnknown, kDirectory, kOther };

struct ListedName {
  std::string name;
  ListedKind kind = ListedKind::kUnknown;
};

// A sequential, buffered output file. Every write error is kept and reported
// by close(); nothing is silently dropped.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual Status write(std::string_view bytes) = 0;
  // Flushes and closes; reports any earlier write failure too.
  virtual Status close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Status of the entry itself (lstat: links are not followed).
  virtual Status lstat(const std::string& path, EntryStatus* status) = 0;

  // Names of a directory's entries in the system's order, "." and ".." left
  // out, each with its kind when the listing tells it. Fails when the
  // directory cannot be opened or read.
  //
  // Every failure of these calls is a system error with its errno
  // (Status::error_number), so that callers tell a shortage of the
  // system's (out_of_memory, out_of_descriptors) from a state of the entry.
  virtual Status list_directory(const std::string& path, std::vector<ListedName>* names) = 0;

  // The whole content of a source file, links followed. Fails when the file
  // cannot be opened for reading, or when its status or a read of its bytes
  // fails. Anything that is not a regular file (FIFO, device, socket,
  // directory) reads as empty, without blocking.
  virtual Status read_file(const std::string& path, std::string* contents) = 0;

  // Creates or empties the file at path and opens it for writing, in place.
  virtual Status open_for_writing(const std::string& path, std::unique_ptr<OutputFile>* file) = 0;
};

// Whether a call failed for want of memory (ENOMEM, the kernel's or the C
// library's): the run is out of memory, whatever the entry.
bool out_of_memory(const Status& status);

// Whether a call failed for want of a file descriptor (EMFILE, ENFILE): the
// process or the system has too many files open, whatever the entry.
bool out_of_descriptors(const Status& status);

// The real file system, through POSIX calls.
FileSystem& real_file_system();

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_FILE_SYSTEM_H_
