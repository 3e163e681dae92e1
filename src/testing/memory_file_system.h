// An in-memory FileSystem for tests: directories list their entries in the
// order they were added, and any path can be made to fail.
#ifndef PROTODIAG_TESTING_MEMORY_FILE_SYSTEM_H_
#define PROTODIAG_TESTING_MEMORY_FILE_SYSTEM_H_

#include <cerrno>
#include <map>
#include <set>
#include <string>

#include "support/file_system.h"

namespace protodiag {

class MemoryFileSystem : public FileSystem {
 public:
  // Creates the directory and its missing parents ("/" is the root).
  void add_directory(const std::string& path);
  // Creates a regular file (and its directory); it is listed after the
  // directory's earlier entries.
  void add_file(const std::string& path, const std::string& contents);
  // Makes an operation on path fail, with that errno (the failure's
  // Status::error_number).
  void fail_lstat(const std::string& path, int error_number = ENOENT) {
    lstat_failures_[path] = error_number;
  }
  void fail_listing(const std::string& path, int error_number = EACCES) {
    listing_failures_[path] = error_number;
  }
  void fail_read(const std::string& path, int error_number = EACCES) {
    read_failures_[path] = error_number;
  }
  void fail_open_for_writing(const std::string& path) { open_failures_.insert(path); }
  // Writes to path are accepted and then reported as failed on close.
  void fail_writes(const std::string& path) { write_failures_.insert(path); }
  // Listings tell each entry's kind, as most real file systems do; by
  // default they do not, as on those that do not.
  void report_kinds() { report_kinds_ = true; }
  int lstat_calls() const { return lstat_calls_; }

  // Content written to an output path (empty when none).
  std::string written(const std::string& path) const;

  Status lstat(const std::string& path, EntryStatus* status) override;
  Status list_directory(const std::string& path, std::vector<ListedName>* names) override;
  Status read_file(const std::string& path, std::string* contents) override;
  Status open_for_writing(const std::string& path, std::unique_ptr<OutputFile>* file) override;

 private:
  struct Node {
    bool is_directory = false;
    std::string contents;
    std::vector<std::string> children;  // names, in listing order
  };
  void link_into_parent(const std::string& path);
  ListedKind kind_of(const std::string& path) const;

  std::map<std::string, Node> nodes_;
  bool report_kinds_ = false;
  int lstat_calls_ = 0;
  std::map<std::string, int> lstat_failures_, listing_failures_, read_failures_;
  std::set<std::string> open_failures_, write_failures_;
};

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_MEMORY_FILE_SYSTEM_H_
