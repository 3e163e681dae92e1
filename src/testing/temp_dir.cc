/*
 * Makes a uniquely named directory and turns relative names into paths below it, where tests
 * create directories and files. The destructor first reopens directories a test may have locked,
 * then deletes the tree.
 */
#include "testing/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace protodiag {
namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/protodiag-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
  ::chmod(path_.c_str(), 0755);  // reachable by an unprivileged user too
}

TempDir::~TempDir() {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Runs before the increment that would enter this directory, so its contents can still be
    // visited. Links are skipped because chmod would follow them to their target, perhaps outside
    // the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
  }
  ::chmod(path_.c_str(), 0755);
  fs::remove_all(path_, ec);
}

std::string TempDir::at(const std::string& relative) const { return path_ + "/" + relative; }

void TempDir::mkdir(const std::string& relative) const { fs::create_directories(at(relative)); }

void TempDir::write(const std::string& relative, const std::string& bytes) const {
  const fs::path file = at(relative);
  fs::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  // An empty or unopened file inserts nothing and sets content's failbit; str() still returns "".
  content << in.rdbuf();
  return content.str();
}

}  // namespace protodiag
