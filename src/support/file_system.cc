/*
 * Implements the file-system interface on POSIX calls: entry status, directory listings,
 * whole-file reads and buffered writing. Failed system calls on the reading side and on open
 * become a Status that carries errno, which lets callers tell exhausted memory or descriptors from
 * other failures. Output goes through a buffer that remembers its first failure and reports it
 * from then on. Descriptors and directory streams are held by owners that close them on every way
 * out.
 */
#include "support/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace protodiag {
namespace {

Status errno_status(const char* what, const std::string& path) {
  // Saved before anything else, since building the message may itself change errno. Callers must
  // come here straight after the failing call.
  const int error_number = errno;
  return Status::error(std::string(what) + " " + path + ": " + std::strerror(error_number),
                       error_number);
}

// Writes all bytes, retrying short writes and interrupted calls.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept only part of the bytes, so the next round goes on after those taken.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Collects small writes into blocks of up to 64 KiB. A failure is sticky: once failed_ is set
// nothing more is written, and close reports it too. The destructor only releases the descriptor,
// so close must be called for buffered bytes to reach the file and for its result to be known.
class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status write(std::string_view bytes) override {
    if (failed_) return Status::error("earlier write failed");
    if (buffer_.size() + bytes.size() > kBufferSize) {
      // The buffer goes out first, which keeps the bytes in order. With 60000 bytes held and 10000
      // arriving, the 60000 are written and the 10000 start a new buffer; a piece of 65536 or more
      // skips the buffer.
      flush();
      if (bytes.size() >= kBufferSize) {
        if (!failed_ && !write_all(fd_, bytes.data(), bytes.size())) failed_ = true;
        return failed_ ? Status::error("write failed") : Status::ok();
      }
    }
    buffer_.append(bytes);
    return failed_ ? Status::error("write failed") : Status::ok();
  }

  Status close() override {
    flush();
    int rc = ::close(fd_);
    // Marks the descriptor as gone so the destructor does not close it a second time, by when the
    // number could belong to another file.
    fd_ = -1;
    if (rc != 0) failed_ = true;
    return failed_ ? Status::error("write failed") : Status::ok();
  }

 private:
  static constexpr size_t kBufferSize = 1 << 16;
  void flush() {
    if (!failed_ && !buffer_.empty() && !write_all(fd_, buffer_.data(), buffer_.size())) {
      failed_ = true;
    }
    // Cleared after a failure as well, so the buffer does not keep bytes that will never be
    // written.
    buffer_.clear();
  }
  int fd_;
  bool failed_ = false;
  std::string buffer_;
};

// An open descriptor, closed however its reader returns, a throw included.
struct Descriptor {
  explicit Descriptor(int open_fd) : fd(open_fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  const int fd;
};

// Closes a directory stream.
struct CloseDirectory {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// A symbolic link becomes kOther, in line with lstat, which does not follow links. kUnknown covers
// file systems that do not report a type.
ListedKind kind_of(unsigned char d_type) {
  if (d_type == DT_UNKNOWN) return ListedKind::kUnknown;
  return d_type == DT_DIR ? ListedKind::kDirectory : ListedKind::kOther;
}

class PosixFileSystem : public FileSystem {
 public:
  Status lstat(const std::string& path, EntryStatus* status) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno_status("lstat", path);
    status->is_directory = S_ISDIR(st.st_mode);
    status->size = static_cast<int64_t>(st.st_size);
    return Status::ok();
  }

  Status list_directory(const std::string& path, std::vector<ListedName>* names) override {
    names->clear();
    const std::unique_ptr<DIR, CloseDirectory> dir(::opendir(path.c_str()));
    if (dir == nullptr) return errno_status("opendir", path);
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // reset after each entry too, because storing the name may change it.
    errno = 0;
    while (struct dirent* e = ::readdir(dir.get())) {
      std::string_view name(e->d_name);
      // The name is copied because the next readdir may overwrite the entry.
      if (name != "." && name != "..") names->push_back({std::string(name), kind_of(e->d_type)});
      errno = 0;
    }
    if (errno != 0) return errno_status("readdir", path);
    return Status::ok();
  }

  Status read_file(const std::string& path, std::string* contents) override {
    contents->clear();
    // O_NONBLOCK keeps the open of a named pipe without a writer from waiting; the fstat below
    // then finds that it is not a regular file.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
      // Some special files cannot be opened at all (a socket): like every
      // entry that is not a regular file, they read as empty text.
      int open_errno = errno;
      struct stat st;
      if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Status::ok();
      if (errno == ENOMEM) return errno_status("stat", path);
      // The stat above may have replaced errno, so the open's own error is put back before it is
      // reported.
      errno = open_errno;
      return errno_status("open", path);
    }
    struct stat st;
    // Asks the open descriptor, not the path, so the answer concerns the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(file.fd, &st) != 0) return errno_status("fstat", path);
    if (!S_ISREG(st.st_mode)) return Status::ok();  // not a regular file: read as empty text
    // One byte more than the file holds: the parser appends a line feed,
    // which then needs no second copy of the text.
    if (st.st_size > 0) contents->reserve(static_cast<size_t>(st.st_size) + 1);
    char buffer[1 << 16];
    // Reads until end of file; the size from fstat only reserves memory, so a file that grows or
    // shrinks meanwhile is still read to its actual end.
    for (;;) {
      ssize_t n = ::read(file.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) return Status::ok();
      if (n < 0) {
        // A text cut short by an I/O error is no source to draw.
        contents->clear();
        return errno_status("read", path);
      }
      contents->append(buffer, static_cast<size_t>(n));
    }
  }

  Status open_for_writing(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    // An existing file is emptied at once. The mode 0666 is further restricted by the process's
    // umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno_status("open", path);
    *file = std::make_unique<PosixOutputFile>(fd);
    return Status::ok();
  }
};

}  // namespace

bool out_of_memory(const Status& status) { return status.error_number() == ENOMEM; }

// EMFILE is the process's own limit on open files, ENFILE the whole system's.
bool out_of_descriptors(const Status& status) {
  return status.error_number() == EMFILE || status.error_number() == ENFILE;
}

FileSystem& real_file_system() {
  // Created on the first call and shared by all callers; it has no data members, so they share no
  // state through it.
  static PosixFileSystem fs;
  return fs;
}

}  // namespace protodiag
