// A file in memory with a descriptor of its own (memfd), for tests that
// give a run a file descriptor to write to (its standard output) and read
// back what it wrote.
#ifndef PROTODIAG_TESTING_MEMORY_FILE_H_
#define PROTODIAG_TESTING_MEMORY_FILE_H_

#include <string>

namespace protodiag {

class MemoryFile {
 public:
  // Throws std::runtime_error when no file can be made.
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }
  // Every byte written so far.
  std::string contents() const;

 private:
  int fd_;
};

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_MEMORY_FILE_H_
