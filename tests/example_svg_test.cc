// docs/example.svg is the tool's drawing of examples/, the README's picture,
// and docs/example-page-data.json the data block of its page, from which
// docs/make_page_screenshot.mjs makes the README's screenshots. The example
// tree is read here as the README's command names it ("examples", from the
// source tree) with its directories listed in name order, so the documents
// are the same on every machine whatever order the file system lists entries
// in. Run with PROTODIAG_UPDATE_EXAMPLE=1 to write them anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "e2e_util.h"
#include "launcher/run.h"
#include "support/file_system.h"
#include "support/text_sink.h"
#include "testing/page_check.h"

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

// Runs in the source tree while it lives, so that the example's paths are
// the ones its page shows ("examples/shapes/shape.li").
class InSourceTree {
 public:
  InSourceTree() {
    if (::getcwd(old_, sizeof old_) == nullptr) old_[0] = '\0';
    EXPECT_EQ(::chdir(PROTODIAG_SOURCE_DIR), 0);
  }
  ~InSourceTree() {
    if (old_[0] != '\0') (void)::chdir(old_);
  }
  InSourceTree(const InSourceTree&) = delete;
  InSourceTree& operator=(const InSourceTree&) = delete;

 private:
  char old_[4096];
};

// Draws examples/ into tmp/NAME with the given layout setting; the bytes the
// reader of the document is shown (for a page, its data block).
std::string draw_example(const e2e::TempDir& tmp, const std::string& name, const char* layout) {
  const InSourceTree here;
  const std::string drawn = tmp.at(name);
  NameOrderFileSystem fs(real_file_system());
  StringSink out;
  RunSettings settings;
  settings.layout = layout;
  EXPECT_EQ(run({"protodiag", "examples", drawn}, fs, out, settings), 0) << out.text();
  return e2e::read_file(drawn);
}

// Compares what was drawn with the committed file, or writes it there under
// PROTODIAG_UPDATE_EXAMPLE=1.
void expect_up_to_date(const std::string& drawn, const std::string& committed) {
  const std::string committed_path = std::string(PROTODIAG_SOURCE_DIR) + "/" + committed;
  const char* update = std::getenv("PROTODIAG_UPDATE_EXAMPLE");
  if (update != nullptr && std::string(update) == "1") {
    e2e::TempDir tmp;
    tmp.write("drawn", drawn);
    ASSERT_EQ(e2e::shell("cp '" + tmp.at("drawn") + "' '" + committed_path + "'"), 0);
  }
  EXPECT_TRUE(drawn == e2e::read_file(committed_path))
      << committed << " is stale: run this test with PROTODIAG_UPDATE_EXAMPLE=1";
}

TEST(ExampleDrawing, IsUpToDate) {
  e2e::TempDir tmp;
  expect_up_to_date(draw_example(tmp, "example.svg", nullptr), "docs/example.svg");
}

TEST(ExampleDrawing, PackedIsUpToDate) {
  e2e::TempDir tmp;
  expect_up_to_date(draw_example(tmp, "example.svg", "packed"), "docs/example-packed.svg");
}

// The screenshots' page holds the drawing of docs/example.svg.
TEST(ExampleDrawing, PageDataIsUpToDate) {
  e2e::TempDir tmp;
  const std::string page = draw_example(tmp, "example.html", nullptr);
  std::string_view data;
  ASSERT_EQ(split_page(page, &data), "");
  expect_up_to_date(std::string(data) + "\n", "docs/example-page-data.json");
}

}  // namespace
}  // namespace protodiag
