// docs/example.svg is the tool's drawing of examples/. The example tree is
// read here with its directories listed in name order, so the document is the
// same on every machine whatever order the file system lists entries in.
// Run with PROTODIAG_UPDATE_EXAMPLE=1 to write the drawing anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "e2e_util.h"
#include "launcher/run.h"
#include "support/file_system.h"
#include "support/text_sink.h"

namespace protodiag {
namespace {

class NameOrderFileSystem : public FileSystem {
 public:
  explicit NameOrderFileSystem(FileSystem& base) : base_(base) {}
  Status lstat(const std::string& path, EntryStatus* status) override {
    return base_.lstat(path, status);
  }
  Status list_directory(const std::string& path, std::vector<ListedName>* names) override {
    Status status = base_.list_directory(path, names);
    std::sort(names->begin(), names->end(),
              [](const ListedName& x, const ListedName& y) { return x.name < y.name; });
    return status;
  }
  Status read_file(const std::string& path, std::string* contents) override {
    return base_.read_file(path, contents);
  }
  Status open_for_writing(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    return base_.open_for_writing(path, file);
  }

 private:
  FileSystem& base_;
};

// Draws examples/ with the given layout setting and compares the drawing with
// the committed one, or writes it there under PROTODIAG_UPDATE_EXAMPLE=1.
void expect_drawing_up_to_date(const char* layout, const std::string& committed) {
  e2e::TempDir tmp;
  const std::string source_dir = PROTODIAG_SOURCE_DIR;
  const std::string drawn = tmp.at("example.svg");
  NameOrderFileSystem fs(real_file_system());
  StringSink out;
  RunSettings settings;
  settings.layout = layout;
  ASSERT_EQ(run({"protodiag", source_dir + "/examples", drawn}, fs, out, settings), 0)
      << out.text();
  const std::string document = e2e::read_file(drawn);
  const std::string committed_path = source_dir + "/" + committed;
  const char* update = std::getenv("PROTODIAG_UPDATE_EXAMPLE");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_EQ(e2e::shell("cp '" + drawn + "' '" + committed_path + "'"), 0);
  }
  EXPECT_TRUE(document == e2e::read_file(committed_path))
      << committed << " is stale: run this test with PROTODIAG_UPDATE_EXAMPLE=1";
}

TEST(ExampleDrawing, IsUpToDate) { expect_drawing_up_to_date(nullptr, "docs/example.svg"); }

TEST(ExampleDrawing, PackedIsUpToDate) {
  expect_drawing_up_to_date("packed", "docs/example-packed.svg");
}

}  // namespace
}  // namespace protodiag
