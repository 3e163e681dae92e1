// A fresh directory under $TMPDIR (or /tmp) for tests that need the real file
// system, removed with everything in it when the TempDir goes.
#ifndef PROTODIAG_TESTING_TEMP_DIR_H_
#define PROTODIAG_TESTING_TEMP_DIR_H_

#include <string>

namespace protodiag {

class TempDir {
 public:
  // Throws std::runtime_error when no directory can be made.
  TempDir();
  // Gives back the permissions a test took away inside, then removes it all.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string at(const std::string& relative) const;
  // Writes a file (making its parent directories) with the given bytes.
  void write(const std::string& relative, const std::string& bytes) const;
  void mkdir(const std::string& relative) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string read_whole_file(const std::string& path);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_TEMP_DIR_H_
