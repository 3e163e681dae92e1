#include "support/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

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
