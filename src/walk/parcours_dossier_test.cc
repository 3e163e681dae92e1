#include "walk/parcours_dossier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "model/box_text.h"
#include "testing/memory_file_system.h"

namespace protodiag {
namespace {

struct Walk {
  MemoryFileSystem fs;
  StringSink out;
  ENS_FICHIERS fichiers;

  Status run(const std::string& root_path, bool box_texts_only = false, unsigned threads = 1) {
    ENTRY root;
    EXPECT_TRUE(make_entry(root_path, fs, &root).is_ok());
    WalkContext context{fs, out, box_texts_only, threads};
    return parcours_dossier(root, SlotOptions{}, context, &fichiers);
  }
};

TEST(SourceName, EndsInDotLiExactly) {
  const struct {
    const char* name;
    bool is_source;
  } cases[] = {{"a.li", true},  {".li", true},    {"x.LI", false}, {"a.li~", false},
               {"li", false},   {"a.lis", false}, {"", false},     {"a.b.li", true},
               {"a.Li", false}, {"dir.li", true}};
  for (const auto& c : cases) EXPECT_EQ(is_source_name(c.name), c.is_source) << c.name;
}

TEST(Walk, DepthFirstInListingOrder) {
  Walk walk;
  walk.fs.add_file("root/b.li", "");
  walk.fs.add_file("root/s/c.li", "");
  walk.fs.add_file("root/a.li", "");
  walk.fs.add_file("root/notes.txt", "");
  walk.fs.add_file("root/UPPER.LI", "");
  walk.fs.add_file("root/.li", "");
  ASSERT_TRUE(walk.run("root").is_ok());
  EXPECT_EQ(walk.out.text(), "root/b.li\nroot/s/c.li\nroot/a.li\nroot/.li\n");
  ASSERT_EQ(walk.fichiers.size(), 4u);
  // Each record keeps the path as printed, for the page's details.
  EXPECT_EQ(walk.fichiers[1].source_path, "root/s/c.li");
  EXPECT_EQ(walk.fichiers[3].source_path, "root/.li");
}

TEST(Walk, BoxTextsOnlyKeepsTheTextsAndFreesTheSlots) {
  const char kText[] =
      "section header\n + name := point;\nsection public\n + x, y:integer;\n"
      " + move dx:integer and dy:integer <- ( );\n";
  Walk full;
  full.fs.add_file("root/p.li", kText);
  ASSERT_TRUE(full.run("root").is_ok());
  Walk compact;
  compact.fs.add_file("root/p.li", kText);
  ASSERT_TRUE(compact.run("root", true).is_ok());
  ASSERT_EQ(compact.fichiers.size(), 1u);
  FICHIER& expected = full.fichiers[0];
  build_box_text(expected);
  const FICHIER& got = compact.fichiers[0];
  EXPECT_EQ(got.attributs.texte, "+x:INTEGER\n+y:INTEGER\n");
  EXPECT_EQ(got.methodes.texte, expected.methodes.texte);
  EXPECT_EQ(got.methodes.nb_lignes, 1);
  EXPECT_EQ(got.attributs.largeur, expected.attributs.largeur);
  EXPECT_EQ(got.methodes.largeur, expected.methodes.largeur);
  EXPECT_TRUE(got.methodes.items.empty() && got.attributs.items.empty());
  EXPECT_EQ(got.nom, "POINT");
  EXPECT_EQ(got.source_path, "root/p.li");
}

TEST(Walk, PathsKeepNamesAsListedAndJoinUnderTheRoot) {
  Walk walk;
  walk.fs.add_file("/back\\slash.li", "");
  walk.fs.add_file("/sub dir/x.li", "");
  ASSERT_TRUE(walk.run("/").is_ok());
  EXPECT_EQ(walk.out.text(), "/back\\slash.li\n/sub dir/x.li\n");
}

TEST(Walk, UnlistableDirectoryPrintsNullAndTheWalkGoesOn) {
  Walk walk;
  walk.fs.add_file("root/a.li", "");
  walk.fs.add_file("root/locked/hidden.li", "");
  walk.fs.add_file("root/z.li", "");
  walk.fs.fail_listing("root/locked");
  ASSERT_TRUE(walk.run("root").is_ok());
  EXPECT_EQ(walk.out.text(), "root/a.li\nNULLroot/z.li\n");
  EXPECT_EQ(walk.fichiers.size(), 2u);
}

TEST(Walk, DirectoryWithAnEntryThatCannotBeExaminedIsNotListed) {
  Walk walk;
  walk.fs.add_file("root/sub/a.li", "");
  walk.fs.add_file("root/sub/gone.li", "");
  walk.fs.add_file("root/b.li", "");
  walk.fs.fail_lstat("root/sub/gone.li");
  ASSERT_TRUE(walk.run("root").is_ok());
  EXPECT_EQ(walk.out.text(), "NULLroot/b.li\n");
}

// Where listings tell the kinds, one lstat per directory stands for all of
// its entries, and the walk is the same.
TEST(Walk, ListedKindsSpareAllButOneLstatPerDirectory) {
  auto build = [](MemoryFileSystem& fs) {
    fs.add_file("root/b.li", "");
    fs.add_directory("root/empty");
    fs.add_file("root/s/c.li", "");
    fs.add_file("root/s/t/d.li", "");
    fs.add_file("root/notes.txt", "");
    fs.add_directory("root/x.li");  // a directory, whatever its name
    fs.add_file("root/x.li/e.li", "");
  };
  Walk told;
  told.fs.report_kinds();
  build(told.fs);
  Walk untold;
  build(untold.fs);
  ASSERT_TRUE(told.run("root").is_ok());
  ASSERT_TRUE(untold.run("root").is_ok());
  EXPECT_EQ(told.out.text(), "root/b.li\nroot/s/c.li\nroot/s/t/d.li\nroot/x.li/e.li\n");
  EXPECT_EQ(told.out.text(), untold.out.text());
  // The root, then the first entry of root, s, t and x.li.
  EXPECT_EQ(told.fs.lstat_calls(), 5);
  EXPECT_EQ(untold.fs.lstat_calls(), 10);  // the root and all nine entries
}

// An entry that cannot be examined still keeps its directory from being
// listed when lstat is asked: the first entry (which proves the directory
// searchable) and a path too long to name.
TEST(Walk, ListedKindsStillNeedTheFirstAndOverlongEntriesExamined) {
  const std::string overlong = "root/long/" + std::string(5000, 'n') + ".li";
  Walk walk;
  walk.fs.report_kinds();
  walk.fs.add_file("root/first/gone.li", "");
  walk.fs.add_file("root/first/a.li", "");
  walk.fs.add_file("root/long/a.li", "");
  walk.fs.add_file(overlong, "");
  walk.fs.add_file("root/z.li", "");
  walk.fs.fail_lstat("root/first/gone.li");
  walk.fs.fail_lstat(overlong);  // as the system's lstat does
  ASSERT_TRUE(walk.run("root").is_ok());
  EXPECT_EQ(walk.out.text(), "NULLNULLroot/z.li\n");
}

// What is printed and kept, and where a file that cannot be opened ends the
// walk, are the same on any number of threads.
TEST(Walk, SameOnAnyNumberOfThreads) {
  const struct {
    const char* label;
    void (*build)(MemoryFileSystem&);
  } cases[] = {
      {"directories that cannot be listed",
       [](MemoryFileSystem& fs) {
         fs.add_file("root/a.li", "section header\n + name := a;\n");
         fs.add_file("root/locked/hidden.li", "");
         fs.add_file("root/s/t/c.li", "section header\n + name := c;\n");
         fs.add_file("root/z.li", "");
         fs.fail_listing("root/locked");
       }},
      {"many files in many directories",
       [](MemoryFileSystem& fs) {
         for (int i = 0; i < 2000; ++i) {
           fs.add_file("root/d" + std::to_string(i % 7) + "/p" + std::to_string(i) + ".li",
                       "section header\n + name := p" + std::to_string(i) + ";\n");
         }
       }},
      {"a file that cannot be opened",
       [](MemoryFileSystem& fs) {
         for (int i = 0; i < 1000; ++i) fs.add_file("root/f" + std::to_string(i) + ".li", "");
         fs.fail_read("root/f600.li");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Walk one;
    c.build(one.fs);
    const Status one_status = one.run("root", true, 1);
    for (unsigned threads : {2, 8}) {
      Walk many;
      c.build(many.fs);
      const Status status = many.run("root", true, threads);
      EXPECT_EQ(status.code(), one_status.code());
      EXPECT_EQ(status.subject(), one_status.subject());
      EXPECT_EQ(many.out.text(), one.out.text());
      ASSERT_EQ(many.fichiers.size(), one.fichiers.size());
      for (size_t i = 0; i < one.fichiers.size(); ++i) {
        EXPECT_EQ(many.fichiers[i].nom, one.fichiers[i].nom);
        EXPECT_EQ(many.fichiers[i].source_path, one.fichiers[i].source_path);
      }
    }
  }
}

// A file system whose read of one path runs out of memory: the first time
// only, or every time.
class ShortOfMemory : public MemoryFileSystem {
 public:
  ShortOfMemory(std::string path, bool every_time) : path_(std::move(path)), every_(every_time) {}
  Status read_file(const std::string& path, std::string* contents) override {
    if (path == path_ && (every_ || !thrown_.exchange(true))) throw std::bad_alloc();
    return MemoryFileSystem::read_file(path, contents);
  }

 private:
  const std::string path_;
  const bool every_;
  std::atomic<bool> thrown_{false};
};

// A file whose reading runs out of memory on the threads is read again on
// the calling thread alone, with the rest, after the records parsed ahead
// are dropped: what is printed and kept is what one thread gives. When it
// runs out there too, the walk ends as on one thread.
TEST(Walk, OutOfMemoryOnTheThreadsIsTriedAgainAlone) {
  auto build = [](MemoryFileSystem& fs) {
    for (int i = 0; i < 3000; ++i) {
      fs.add_file("root/d" + std::to_string(i % 5) + "/p" + std::to_string(i) + ".li",
                  "section header\n + name := p" + std::to_string(i) + ";\nsection public\n + a" +
                      std::to_string(i) + ":integer;\n");
    }
  };
  Walk one;
  build(one.fs);
  ASSERT_TRUE(one.run("root", true, 1).is_ok());
  for (const char* failing : {"root/d0/p0.li", "root/d2/p1237.li", "root/d4/p2999.li"}) {
    for (unsigned threads : {2, 8}) {
      SCOPED_TRACE(std::string(failing) + ", threads " + std::to_string(threads));
      ShortOfMemory fs(failing, false);
      build(fs);
      ENTRY root;
      ASSERT_TRUE(make_entry("root", fs, &root).is_ok());
      StringSink out;
      ENS_FICHIERS fichiers;
      WalkContext context{fs, out, true, threads};
      ASSERT_TRUE(parcours_dossier(root, SlotOptions{}, context, &fichiers).is_ok());
      EXPECT_EQ(out.text(), one.out.text());
      ASSERT_EQ(fichiers.size(), one.fichiers.size());
      for (size_t i = 0; i < fichiers.size(); ++i) {
        ASSERT_EQ(fichiers[i].source_path, one.fichiers[i].source_path) << i;
        EXPECT_EQ(fichiers[i].nom, one.fichiers[i].nom);
        EXPECT_EQ(fichiers[i].attributs.texte, one.fichiers[i].attributs.texte);
      }
    }
  }
  for (unsigned threads : {1, 2, 8}) {
    SCOPED_TRACE("every time, threads " + std::to_string(threads));
    ShortOfMemory fs("root/d2/p1237.li", true);
    build(fs);
    ENTRY root;
    ASSERT_TRUE(make_entry("root", fs, &root).is_ok());
    StringSink out;
    ENS_FICHIERS fichiers;
    WalkContext context{fs, out, true, threads};
    EXPECT_THROW((void)parcours_dossier(root, SlotOptions{}, context, &fichiers), std::bad_alloc);
    const std::string& all = one.out.text();
    EXPECT_EQ(out.text(), all.substr(0, all.find("root/d2/p1237.li")));
  }
}

// A directory is unreadable for what it is (its permissions, an I/O
// error), and the walk goes on past it; not for want of memory or of a file
// descriptor, which would cut the diagram short of a readable subtree: the
// walk then fails with kOutOfMemory, before anything is printed.
TEST(Walk, ShortagesAreNoUnreadableDirectories) {
  const struct {
    const char* label;
    void (*fail)(MemoryFileSystem&);
    StatusCode code;
    const char* out;
  } cases[] = {
      {"listing, EACCES", [](MemoryFileSystem& fs) { fs.fail_listing("root/sub", EACCES); },
       StatusCode::kOk, "root/a.li\nNULLroot/z.li\n"},
      {"listing, EIO", [](MemoryFileSystem& fs) { fs.fail_listing("root/sub", EIO); },
       StatusCode::kOk, "root/a.li\nNULLroot/z.li\n"},
      {"entry, EACCES", [](MemoryFileSystem& fs) { fs.fail_lstat("root/sub/b.li", EACCES); },
       StatusCode::kOk, "root/a.li\nNULLroot/z.li\n"},
      {"listing, ENOMEM", [](MemoryFileSystem& fs) { fs.fail_listing("root/sub", ENOMEM); },
       StatusCode::kOutOfMemory, ""},
      {"root listing, ENOMEM", [](MemoryFileSystem& fs) { fs.fail_listing("root", ENOMEM); },
       StatusCode::kOutOfMemory, ""},
      {"listing, EMFILE", [](MemoryFileSystem& fs) { fs.fail_listing("root/sub", EMFILE); },
       StatusCode::kOutOfMemory, ""},
      {"listing, ENFILE", [](MemoryFileSystem& fs) { fs.fail_listing("root/sub", ENFILE); },
       StatusCode::kOutOfMemory, ""},
      {"entry, ENOMEM", [](MemoryFileSystem& fs) { fs.fail_lstat("root/sub/b.li", ENOMEM); },
       StatusCode::kOutOfMemory, ""},
  };
  for (const auto& c : cases) {
    for (unsigned threads : {1, 8}) {
      SCOPED_TRACE(std::string(c.label) + ", threads " + std::to_string(threads));
      Walk walk;
      walk.fs.add_file("root/a.li", "");
      walk.fs.add_file("root/sub/b.li", "");
      walk.fs.add_file("root/sub/c.li", "");
      walk.fs.add_file("root/z.li", "");
      c.fail(walk.fs);
      const Status status = walk.run("root", true, threads);
      EXPECT_EQ(status.code(), c.code);
      EXPECT_EQ(walk.out.text(), c.out);
      EXPECT_EQ(walk.fichiers.size(), status.is_ok() ? 2u : 0u);
    }
  }
}

// A source file that cannot be read ends the walk with its name, whatever
// the errno, but for want of memory: that is the run's shortage, thrown as
// a failed allocation is, after the lines of the files before it.
TEST(Walk, ASourceReadOutOfMemoryIsNoUnreadableFile) {
  auto build = [](MemoryFileSystem& fs) {
    for (int i = 0; i < 100; ++i) {
      fs.add_file("root/d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".li", "");
    }
  };
  Walk whole;
  build(whole.fs);
  ASSERT_TRUE(whole.run("root").is_ok());
  const std::string failing_line = "root/d1/f40.li\n";
  const std::string before = whole.out.text().substr(0, whole.out.text().find(failing_line));
  for (const int error_number : {EACCES, EIO, EMFILE, ENFILE, ENOMEM}) {
    for (unsigned threads : {1, 8}) {
      SCOPED_TRACE("errno " + std::to_string(error_number) + ", threads " +
                   std::to_string(threads));
      Walk walk;
      build(walk.fs);
      walk.fs.fail_read("root/d1/f40.li", error_number);
      if (error_number == ENOMEM) {
        EXPECT_THROW((void)walk.run("root", true, threads), std::bad_alloc);
        EXPECT_EQ(walk.out.text(), before);
      } else {
        const Status status = walk.run("root", true, threads);
        EXPECT_EQ(status.code(), StatusCode::kSourceNotOpen);
        EXPECT_EQ(status.subject(), "f40.li");
        EXPECT_EQ(walk.out.text(), before + failing_line);
      }
    }
  }
}

// A file system with room for one open source file at a time, as a process
// whose descriptors are nearly all taken: a read fails with EMFILE while
// another is under way.
class OneDescriptorLeft : public MemoryFileSystem {
 public:
  Status read_file(const std::string& path, std::string* contents) override {
    if (open_.fetch_add(1) > 0) {
      open_.fetch_sub(1);
      refused_.fetch_add(1);
      return Status::error("open " + path, EMFILE);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));  // held open a while
    Status status = MemoryFileSystem::read_file(path, contents);
    open_.fetch_sub(1);
    return status;
  }
  int refused() const { return refused_; }

 private:
  std::atomic<int> open_{0};
  std::atomic<int> refused_{0};
};

// Where one thread reads every file, the threads do too: a file refused
// because the others held the descriptors is read again alone.
TEST(Walk, FilesRefusedForTheThreadsDescriptorsAreReadAgainAlone) {
  auto build = [](MemoryFileSystem& fs) {
    for (int i = 0; i < 400; ++i) {
      fs.add_file("root/d" + std::to_string(i % 4) + "/p" + std::to_string(i) + ".li",
                  "section header\n + name := p" + std::to_string(i) + ";\n");
    }
  };
  OneDescriptorLeft alone_fs;
  build(alone_fs);
  Walk one;
  build(one.fs);
  ENTRY root;
  ASSERT_TRUE(make_entry("root", alone_fs, &root).is_ok());
  {
    StringSink out;
    ENS_FICHIERS fichiers;
    WalkContext context{alone_fs, out, true, 1};
    ASSERT_TRUE(parcours_dossier(root, SlotOptions{}, context, &fichiers).is_ok());
    ASSERT_EQ(alone_fs.refused(), 0);
  }
  ASSERT_TRUE(one.run("root", true, 1).is_ok());
  OneDescriptorLeft fs;
  build(fs);
  StringSink out;
  ENS_FICHIERS fichiers;
  WalkContext context{fs, out, true, 8};
  ASSERT_TRUE(parcours_dossier(root, SlotOptions{}, context, &fichiers).is_ok());
  EXPECT_GT(fs.refused(), 0) << "no two reads overlapped: nothing was tried";
  EXPECT_EQ(out.text(), one.out.text());
  ASSERT_EQ(fichiers.size(), one.fichiers.size());
  for (size_t i = 0; i < fichiers.size(); ++i) EXPECT_EQ(fichiers[i].nom, one.fichiers[i].nom);
}

TEST(Walk, RootThatIsNotADirectoryGivesNull) {
  Walk walk;
  walk.fs.add_file("plain.li", "");
  ASSERT_TRUE(walk.run("plain.li").is_ok());
  EXPECT_EQ(walk.out.text(), "NULL");
  EXPECT_TRUE(walk.fichiers.empty());
}

TEST(Walk, UnreadableSourceStopsTheWalkWithItsName) {
  Walk walk;
  walk.fs.add_file("root/a.li", "");
  walk.fs.add_file("root/deep/x.li", "");
  walk.fs.add_file("root/never.li", "");
  walk.fs.fail_read("root/deep/x.li");
  Status status = walk.run("root");
  ASSERT_FALSE(status.is_ok());
  EXPECT_EQ(status.code(), StatusCode::kSourceNotOpen);
  EXPECT_EQ(status.subject(), "x.li");
  EXPECT_EQ(walk.out.text(), "root/a.li\nroot/deep/x.li\n");
}

}  // namespace
}  // namespace protodiag
