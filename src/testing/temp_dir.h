// A fresh directory under /tmp for tests that need the real file system. The
// files a test names through path() are removed with the directory when the
// TempDir goes.
#ifndef PROTODIAG_TESTING_TEMP_DIR_H_
#define PROTODIAG_TESTING_TEMP_DIR_H_

#include <string>
#include <vector>

namespace protodiag {

class TempDir {
 public:
  // Aborts when no directory can be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& dir() const { return dir_; }

  // dir/name, removed at the end (whatever the test made there: file or link).
  std::string path(const std::string& name);

 private:
  std::string dir_;
  std::vector<std::string> created_;
};

// The whole content of a file; empty when it cannot be read.
std::string read_whole_file(const std::string& path);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_TEMP_DIR_H_
