/*
 * Checks what ecrire_svg reports when its output cannot be opened, written or closed: the status
 * code, and as subject the last part of the path. The failures come from a memory file system told
 * to fail, from one that refuses writes after a set number, and from real paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "output/svg_file.h"
#include "svg/ecrire_svg.h"
#include "testing/box_diagram.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"

// The output file's failures, as the SVG writer reports them.

namespace protodiag {
namespace {

// Every document goes to one path unless a test names another.
struct Diagram : BoxDiagram {
  explicit Diagram(std::string path = "out/diagram.svg") : BoxDiagram(std::move(path)) {}
};

TEST(EcrireSvg, NotOpenReportsTheNameAndWritesNothing) {
  // A path with a directory, one ending in a slash and a bare name, as the subject is derived from
  // the path.
  for (const std::string path : {"out/diagram.svg", "dir/", "plain"}) {
    Diagram d(path);
    d.add(10, 10, 4, 6);
    MemoryFileSystem fs;
    fs.fail_open_for_writing(path);
    const Status status = ecrire_svg(d.creator, fs);
    ASSERT_FALSE(status.is_ok());
    EXPECT_EQ(status.code(), StatusCode::kOutputNotOpen);
    EXPECT_EQ(status.subject(), output_name(path));
    EXPECT_EQ(fs.written(path), "");
  }
}

TEST(EcrireSvg, FailedCloseIsReported) {
  Diagram d;
  d.add(10, 10, 4, 6);
  MemoryFileSystem fs;
  // Opening still succeeds here, so the failure can only show up later and gets the other code,
  // kOutputNotWritten.
  fs.fail_writes("out/diagram.svg");
  const Status status = ecrire_svg(d.creator, fs);
  ASSERT_FALSE(status.is_ok());
  EXPECT_EQ(status.code(), StatusCode::kOutputNotWritten);
  EXPECT_EQ(status.subject(), "diagram.svg");
}

// An output that refuses every write after the first `accepted` ones.
class RefusingFileSystem : public MemoryFileSystem {
 public:
  explicit RefusingFileSystem(int accepted) : accepted_(accepted) {}
  // Both records live in the file system, not in the file, so the test can read them after
  // ecrire_svg has returned.
  int writes_tried = 0;
  bool closed = false;
  Status open_for_writing(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    *file = std::make_unique<Output>(this);
    return Status::ok();
  }

 private:
  struct Output : OutputFile {
    explicit Output(RefusingFileSystem* fs) : fs_(fs) {}
    Status write(std::string_view) override {
      // The refused write is counted too: with accepted_ at 2, writes 1 and 2 pass and the third,
      // 3 > 2, fails.
      return ++fs_->writes_tried > fs_->accepted_ ? Status::error("no space") : Status::ok();
    }
    Status close() override {
      fs_->closed = true;
      return Status::ok();
    }
    // Not owned; the file system must outlive the files it opens, as it does in the test below.
    RefusingFileSystem* fs_;
  };
  int accepted_;
};

TEST(EcrireSvg, FailedWriteIsReportedAndTheFileStillClosed) {
  // Two boxes make four pieces: header, two fragments and footer. Accepting 0 to 3 writes moves
  // the refusal from the first piece towards the last.
  for (int accepted : {0, 1, 2, 3}) {
    Diagram d("a/b/c.svg");
    d.add(10, 10, 4, 6);
    // The second box points at the first, so its fragment also carries an arrow.
    d.add(10, 200, 4, 6).voisins = {d.creator.rectangles[0]};
    RefusingFileSystem fs(accepted);
    const Status status = ecrire_svg(d.creator, fs);
    EXPECT_FALSE(status.is_ok()) << accepted;
    EXPECT_EQ(status.code(), StatusCode::kOutputNotWritten) << accepted;
    EXPECT_EQ(status.subject(), "c.svg") << accepted;
    EXPECT_TRUE(fs.closed);
    EXPECT_EQ(fs.writes_tried, accepted + 1) << "no write after the first refusal";
  }
}

// The same reports from the real file system.
TEST(EcrireSvg, RealFailuresAreReportedWithTheName) {
  TempDir temp;
  // In turn: a directory that does not exist, a path that names a directory and so leaves an empty
  // subject, and a device that opens normally but refuses data as if the disk were full.
  const struct {
    std::string path;
    StatusCode code;
    const char* subject;
  } cases[] = {
      {temp.path() + "/missing/out.svg", StatusCode::kOutputNotOpen, "out.svg"},
      {temp.path() + "/", StatusCode::kOutputNotOpen, ""},
      {"/dev/full", StatusCode::kOutputNotWritten, "full"},
  };
  for (const auto& c : cases) {
    // Not every system has this device, so its case is passed over where it cannot be written to.
    if (c.path == "/dev/full" && access("/dev/full", W_OK) != 0) continue;
    Diagram d(c.path);
    d.add(10, 10, 4, 6);
    const Status status = ecrire_svg(d.creator, real_file_system());
    EXPECT_EQ(status.code(), c.code) << c.path;
    EXPECT_EQ(status.subject(), c.subject) << c.path;
  }
}

}  // namespace
}  // namespace protodiag
