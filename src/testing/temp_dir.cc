#include "testing/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace protodiag {

TempDir::TempDir() {
  char pattern[] = "/tmp/protodiag_test_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  dir_ = pattern;
}

TempDir::~TempDir() {
  for (const std::string& path : created_) unlink(path.c_str());
  rmdir(dir_.c_str());
}

std::string TempDir::path(const std::string& name) {
  created_.push_back(dir_ + "/" + name);
  return created_.back();
}

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace protodiag
