#include "support/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

// The POSIX file system, on a fresh directory under /tmp.

namespace protodiag {
namespace {

Status write_file(const std::string& path, const std::string& bytes) {
  std::unique_ptr<OutputFile> file;
  Status status = real_file_system().open_for_writing(path, &file);
  if (!status.is_ok()) return status;
  status = file->write(bytes);
  const Status closed = file->close();
  return status.is_ok() ? closed : status;
}

// A listing tells directories from the rest where the file system says
// which is which; a symbolic link to a directory is never one.
TEST(RealListing, KindsWhereTheSystemTellsThem) {
  TempDir temp;
  ASSERT_EQ(::mkdir(temp.at("dir").c_str(), 0755), 0);
  std::ofstream(temp.at("file.li")) << "x";
  ASSERT_EQ(::symlink("dir", temp.at("link").c_str()), 0);
  std::vector<ListedName> names;
  ASSERT_TRUE(real_file_system().list_directory(temp.path(), &names).is_ok());
  ASSERT_EQ(names.size(), 3u);
  for (const ListedName& listed : names) {
    const ListedKind expected = listed.name == "dir" ? ListedKind::kDirectory : ListedKind::kOther;
    if (listed.kind != ListedKind::kUnknown) {
      EXPECT_EQ(listed.kind, expected) << listed.name;
    }
  }
}

// Every failure carries its errno, so that a shortage of the system's is
// told from the state of an entry: a missing file is none.
TEST(RealFailures, ASystemShortOfDescriptorsIsToldFromAMissingEntry) {
  TempDir temp;
  std::ofstream(temp.at("a.li")) << "x";
  std::string text;
  const Status missing = real_file_system().read_file(temp.at("missing.li"), &text);
  EXPECT_EQ(missing.error_number(), ENOENT);
  EXPECT_FALSE(out_of_memory(missing) || out_of_descriptors(missing));
  // Every descriptor below a lowered limit taken.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit lowered = saved;
  lowered.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
  std::vector<ListedName> names;
  const Status listing = real_file_system().list_directory(temp.path(), &names);
  const Status read = real_file_system().read_file(temp.at("a.li"), &text);
  for (const int fd : taken) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_TRUE(out_of_descriptors(listing)) << listing.detail();
  EXPECT_TRUE(out_of_descriptors(read)) << read.detail();
}

// A source whose bytes cannot be read is no empty source: reading this
// process's memory from address 0 fails with EIO.
TEST(RealFailures, AReadErrorFailsTheRead) {
  const char* path = "/proc/self/mem";
  {
    const int fd = ::open(path, O_RDONLY);
    char byte;
    const bool fails = fd >= 0 && ::read(fd, &byte, 1) < 0 && errno == EIO;
    if (fd >= 0) ::close(fd);
    if (!fails) GTEST_SKIP() << path << " does not fail its reads with EIO here";
  }
  std::string text = "left over";
  const Status status = real_file_system().read_file(path, &text);
  EXPECT_FALSE(status.is_ok());
  EXPECT_EQ(status.error_number(), EIO) << status.detail();
  EXPECT_EQ(text, "");
}

TEST(RealOutput, LongerOldContentIsEmptiedFirst) {
  TempDir temp;
  const std::string out = temp.at("out.svg");
  std::ofstream(out, std::ios::binary) << std::string(100000, 'x');
  ASSERT_TRUE(write_file(out, "short").is_ok());
  EXPECT_EQ(read_whole_file(out), "short");
}

TEST(RealOutput, SymbolicLinkIsWrittenThroughInPlace) {
  TempDir temp;
  const std::string target = temp.at("target.svg");
  const std::string link = temp.at("link.svg");
  std::ofstream(target, std::ios::binary) << "old content";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_TRUE(write_file(link, "new").is_ok());
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_whole_file(target), "new");
}

TEST(RealOutput, MissingDirectoryOrADirectoryIsNotOpen) {
  TempDir temp;
  for (const std::string& path : {temp.path() + "/missing/out.svg", temp.path() + "/"}) {
    std::unique_ptr<OutputFile> file;
    EXPECT_FALSE(real_file_system().open_for_writing(path, &file).is_ok()) << path;
  }
}

TEST(RealOutput, FullDeviceIsNotWritten) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  std::unique_ptr<OutputFile> file;
  ASSERT_TRUE(real_file_system().open_for_writing("/dev/full", &file).is_ok());
  // The failure may come at the write or at the flush; close reports it either way.
  (void)file->write(std::string(1000, 'x'));
  EXPECT_FALSE(file->close().is_ok());
}

}  // namespace
}  // namespace protodiag
