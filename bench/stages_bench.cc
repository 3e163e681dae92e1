// Stage benchmarks: the parser, the consolidation, the layout, the SVG
// writer and the page writer, each timed alone on a generated tree held in
// memory.
//
//   stages_bench [benchmark flags] [TREE_DIR...]
//
// Each TREE_DIR is a directory of ".li" files, usually one that bench/suite.py
// generated (bench/suite.py --tree normal 10000 prints where it is). Without
// one, the 10,000-prototype tree of the default work directory is used. The
// files are read once, in the tool's walk order (depth first, directory
// listing order), before any timing; the stages then run on those texts, so
// the figures hold no file-system time. The whole-command figures are in
// run.sh; these say which stage the time goes to.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/run.h"
#include "layout/box.h"
#include "layout/dispose.h"
#include "layout/placement.h"
#include "model/box_text.h"
#include "model/consolide.h"
#include "model/model.h"
#include "page/write_page.h"
#include "parser/parse_source.h"
#include "routing/arrow_routes.h"
#include "support/cpu_budget.h"
#include "support/file_system.h"
#include "support/path_name.h"
#include "support/status.h"
#include "svg/ecrire_svg.h"
#include "testing/memory_file_system.h"
#include "walk/ordered_work.h"
#include "walk/parcours_dossier.h"

namespace protodiag {
namespace {

// The texts of a tree's source files in walk order, their paths as the walk
// prints them, and their total size.
struct Tree {
  std::string label;
  std::vector<std::string> texts;
  std::vector<std::string> paths;
  int64_t bytes = 0;
};

// Depth first in listing order, with an explicit stack: a sub-directory's
// files come where its entry stands in its parent's listing, as in the walk.
bool load_tree(const std::string& root, Tree* tree) {
  FileSystem& fs = real_file_system();
  struct Frame {
    std::string path;
    std::vector<ListedName> names;
    size_t next = 0;
  };
  std::vector<Frame> stack(1);
  stack.back().path = root;
  if (!fs.list_directory(root, &stack.back().names).is_ok()) return false;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.names.size()) {
      stack.pop_back();
      continue;
    }
    const std::string path = top.path + "/" + top.names[top.next++].name;
    EntryStatus status;
    if (!fs.lstat(path, &status).is_ok()) return false;
    if (status.is_directory) {
      Frame child;
      child.path = path;
      if (!fs.list_directory(path, &child.names).is_ok()) return false;
      stack.push_back(std::move(child));  // `top` is not used after this
      continue;
    }
    if (!is_source_name(path)) continue;
    std::string text;
    if (!fs.read_file(path, &text).is_ok()) return false;
    tree->bytes += static_cast<int64_t>(text.size());
    tree->texts.push_back(std::move(text));
    tree->paths.push_back(path);
  }
  return true;
}

// A label for the benchmark names: the tree directory's name, or its
// parent's when the directory is the generator's "src".
std::string tree_label(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  std::string last = name_after_last_slash(d);
  if (last != "src" || d.size() <= 4) return last;
  return name_after_last_slash(d.substr(0, d.size() - 4));
}

// As the walk does it, on `threads` threads: each record keeps its box
// text, not its slot records.
ENS_FICHIERS parse_all(const Tree& tree, unsigned threads = 1) {
  ENS_FICHIERS fichiers(tree.texts.size());
  std::vector<PARSING> parsings(threads);
  work_in_order(
      tree.texts.size(), threads,
      [&](size_t i, unsigned worker) {
        FICHIER& fichier = fichiers[i];
        fichier = parse_source_text(parsings[worker], tree.texts[i]);
        fichier.source_path = tree.paths[i];  // the page shows it
        build_box_text(fichier);
        release_slot_items(fichier);
      },
      [](size_t) { return true; });
  return fichiers;
}

// A creator as the driver hands it to the layout.
std::unique_ptr<SVG_CREATOR> fresh_creator(const ENS_FICHIERS& consolidated) {
  auto creator = std::make_unique<SVG_CREATOR>();
  creator->fichiers = consolidated;
  creator->x_courant = 10;
  creator->y_courant = 10;
  creator->chemin = "/out.svg";
  return creator;
}

// The records are freed outside the timing: the tool never frees them.
void bm_parse(benchmark::State& state, const Tree* tree, unsigned threads) {
  for (auto _ : state) {
    ENS_FICHIERS fichiers = parse_all(*tree, threads);
    benchmark::DoNotOptimize(fichiers.data());
    state.PauseTiming();
    ENS_FICHIERS().swap(fichiers);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * tree->bytes);
  state.counters["files"] = static_cast<double>(tree->texts.size());
}

void bm_consolide(benchmark::State& state, const ENS_FICHIERS* parsed) {
  for (auto _ : state) {
    state.PauseTiming();
    ENS_FICHIERS fichiers = *parsed;
    state.ResumeTiming();
    consolide_fichiers(fichiers);
    benchmark::DoNotOptimize(fichiers.data());
    state.PauseTiming();
    ENS_FICHIERS().swap(fichiers);
    state.ResumeTiming();
  }
}

// Also counts the placement passes and the pushes of boxes apart, the
// work that the layout cannot avoid whatever its index.
// The driver's options: the texts were built by the walk.
LayoutOptions layout_options(LayoutMode mode) {
  LayoutOptions options;
  options.mode = mode;
  options.texts_built = true;
  return options;
}

void bm_layout(benchmark::State& state, const ENS_FICHIERS* consolidated, LayoutMode mode) {
  LayoutStats stats;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<SVG_CREATOR> creator = fresh_creator(*consolidated);
    stats = LayoutStats();
    state.ResumeTiming();
    dispose_rectangles(*creator, layout_options(mode), &stats);
    benchmark::DoNotOptimize(creator->rectangles.data());
    state.PauseTiming();
    creator.reset();
    state.ResumeTiming();
  }
  state.counters["boxes"] = static_cast<double>(consolidated->size());
  state.counters["passes"] = static_cast<double>(stats.passes);
  state.counters["moves"] = static_cast<double>(stats.moves);
  state.counters["undone"] = static_cast<double>(stats.undone);
}

// Everything a tree's benchmarks use; kept until the process ends.
struct Prepared {
  Tree tree;
  ENS_FICHIERS parsed;
  ENS_FICHIERS consolidated;
  // Made when the writer is first timed, one per layout mode.
  std::unique_ptr<SVG_CREATOR> laid_out[2];
};

enum class Writer { kSvg, kPage };

// Keeps only the number of bytes written. The tool hands its output to the
// system through a 64 KiB buffer; a 300 MB string grown in memory would add
// reallocations and page faults of the benchmark's own.
class CountingFileSystem : public MemoryFileSystem {
 public:
  Status open_for_writing(const std::string& /*path*/, std::unique_ptr<OutputFile>* file) override {
    *file = std::make_unique<Counter>(&written_);
    return Status::ok();
  }
  int64_t written() const { return written_; }

 private:
  class Counter : public OutputFile {
   public:
    explicit Counter(int64_t* total) : total_(total) {}
    Status write(std::string_view bytes) override {
      *total_ += static_cast<int64_t>(bytes.size());
      return Status::ok();
    }
    Status close() override { return Status::ok(); }

   private:
    int64_t* total_;
  };
  int64_t written_ = 0;
};

// The tree laid out in `mode`, made when a writer is first timed (not timed:
// before the benchmark's loop).
SVG_CREATOR& laid_out_for(Prepared* p, LayoutMode mode) {
  std::unique_ptr<SVG_CREATOR>& made = p->laid_out[mode == LayoutMode::kPacked];
  if (!made) {
    made = fresh_creator(p->consolidated);
    dispose_rectangles(*made, layout_options(mode));
  }
  return *made;
}

// The routing steps the boxes' clearance counters; each run starts from
// their first values.
void reset_counters(SVG_CREATOR& laid_out) {
  for (FORME_RECTANGLE& b : laid_out.boxes) {
    b.marge_x = 10;
    b.marge_y = 10;
  }
}

// Both writers write to a sink that counts the bytes, so the figures
// compare the work of the two writers alone.
void bm_write(benchmark::State& state, Prepared* p, LayoutMode mode, Writer writer, bool ahead) {
  SVG_CREATOR& laid_out = laid_out_for(p, mode);
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reset_counters(laid_out);
    CountingFileSystem fs;
    state.ResumeTiming();
    Status status = writer == Writer::kSvg
                        ? ecrire_svg(laid_out, fs, nullptr, ahead)
                        : write_page(laid_out, p->tree.label, fs, nullptr, ahead);
    if (!status.is_ok()) state.SkipWithError("the writer failed");
    state.PauseTiming();
    written = fs.written();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * written);
  state.counters["out_bytes"] = static_cast<double>(written);
}

// The arrows alone, routed in the writers' order on one thread, with the
// routing's index built inside the timing as the writers build it: the part
// of either writer that the arrows' obstacle queries take.
void bm_route(benchmark::State& state, Prepared* p, LayoutMode mode) {
  SVG_CREATOR& laid_out = laid_out_for(p, mode);
  const uint64_t arrows = arrow_count(laid_out.rectangles);
  uint64_t points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reset_counters(laid_out);
    points = 0;
    state.ResumeTiming();
    ArrowRoutes routes(laid_out.rectangles, false);
    for (uint64_t i = 0; i < arrows; ++i) points += routes.next().route.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["arrows"] = static_cast<double>(arrows);
  state.counters["points"] = static_cast<double>(points);
}

bool register_tree(const std::string& dir, std::vector<std::unique_ptr<Prepared>>* keep) {
  auto p = std::make_unique<Prepared>();
  if (!load_tree(dir, &p->tree)) {
    std::fprintf(stderr, "stages_bench: cannot read the tree at %s\n", dir.c_str());
    return false;
  }
  p->tree.label = tree_label(dir);
  p->parsed = parse_all(p->tree);
  p->consolidated = p->parsed;
  consolide_fichiers(p->consolidated);

  const std::string& label = p->tree.label;
  benchmark::RegisterBenchmark(("parse/" + label).c_str(), bm_parse, &p->tree, 1u)
      ->Unit(benchmark::kMillisecond);
  // The tool's threads: wall time, as the calling thread waits for the others.
  benchmark::RegisterBenchmark(
      ("parse-threads/" + label).c_str(), bm_parse, &p->tree,
      walk_threads(usable_cpus(affinity_cpus(), cgroup_cpu_limit(real_file_system()))))
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(("consolide/" + label).c_str(), bm_consolide, &p->parsed)
      ->Unit(benchmark::kMillisecond);
  for (const LayoutMode mode : {LayoutMode::kExact, LayoutMode::kPacked}) {
    const std::string suffix = (mode == LayoutMode::kPacked ? "-packed/" : "/") + label;
    benchmark::RegisterBenchmark(("layout" + suffix).c_str(), bm_layout, &p->consolidated, mode)
        ->Unit(benchmark::kMillisecond);
    for (const bool ahead : {false, true}) {
      // Wall time: the writer waits for the routing thread.
      benchmark::RegisterBenchmark(("svg" + std::string(ahead ? "-ahead" : "") + suffix).c_str(),
                                   bm_write, p.get(), mode, Writer::kSvg, ahead)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    benchmark::RegisterBenchmark(("route" + suffix).c_str(), bm_route, p.get(), mode)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("page" + suffix).c_str(), bm_write, p.get(), mode, Writer::kPage,
                                 false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("page-ahead" + suffix).c_str(), bm_write, p.get(), mode,
                                 Writer::kPage, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  keep->push_back(std::move(p));
  return true;
}

std::string default_tree() {
  const char* work = std::getenv("BENCH_WORK");
  return std::string(work != nullptr ? work : "/tmp/protodiag-bench") +
         "/trees/normal-10000-s1/src";
}

}  // namespace
}  // namespace protodiag

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);  // leaves the arguments it does not know
  std::vector<std::string> dirs(argv + 1, argv + argc);
  if (dirs.empty()) dirs.push_back(protodiag::default_tree());
  std::vector<std::unique_ptr<protodiag::Prepared>> keep;
  for (const std::string& dir : dirs) {
    if (!protodiag::register_tree(dir, &keep)) {
      std::fprintf(stderr, "(make one with: bench/suite.py --tree normal 10000)\n");
      return 1;
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
