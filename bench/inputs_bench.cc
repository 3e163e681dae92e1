// Benchmarks of the parser and the layout on generated inputs, no tree on disk
// needed: the parser on large and adversarial texts (50 MB files, thousands of
// section words, a million parentheses, slots sharing one far mark), the
// consolidation and layout on generated models (forests up to 20,000
// prototypes, a chain of 200,000, self-parents, fans), and the document writer
// with its arrow routing on layered diagrams of placed boxes.
//
//   inputs_bench [benchmark flags]     e.g. --benchmark_filter=parse/
//
// The inputs are made before each benchmark's timed loop. The parse
// benchmarks count what they found (methods, attributes, parents), the layout
// ones the boxes, the passes, the pushes and the placements undone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "layout/box.h"
#include "layout/dispose.h"
#include "layout/placement.h"
#include "model/consolide.h"
#include "model/model.h"
#include "parser/parse_source.h"
#include "svg/ecrire_svg.h"
#include "testing/memory_file_system.h"
#include "testing/model_generator.h"
#include "testing/random_source.h"
#include "testing/routing_corpus.h"

namespace protodiag {
namespace {

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

void bm_parse(benchmark::State& state, const std::function<std::string()>& make) {
  const std::string text = make();
  FICHIER fichier;
  for (auto _ : state) {
    PARSING parsing;
    fichier = parse_source_text(parsing, text);
    benchmark::DoNotOptimize(fichier);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["methods"] = static_cast<double>(fichier.methodes.items.size());
  state.counters["attributes"] = static_cast<double>(fichier.attributs.items.size());
  state.counters["parents"] = static_cast<double>(fichier.parents.size());
}

void parse_case(const std::string& name, const std::function<std::string()>& make) {
  benchmark::RegisterBenchmark(("parse/" + name).c_str(), bm_parse, make)
      ->Unit(benchmark::kMillisecond);
}

const char kClass[] =
    "Section Header\n  + name := POINT;\n  - comment := \"A point (x, y).\";\n"
    "Section Inherit\n  - parent_object:OBJECT := OBJECT;\n"
    "Section Public\n  + x, y:INTEGER;\n"
    "  + make px:INTEGER and py:INTEGER <-\n  ( // both\n    x := px; y := py;\n  );\n"
    "  + '+' other:POINT :POINT <- make (x + other.x) and (y + other.y);\n"
    "Section Private\n  + cache:REAL := 0.0; /* kept */\n  - reset <- ( cache := 0.0; );\n";

void register_large_files() {
  parse_case("50 MB of ordinary code (one class repeated)",
             [] { return repeated(kClass, 50'000'000 / sizeof kClass); });
  parse_case("50 MB of random vocabulary", [] {
    RandomSource random(1);
    return random.text(25'000'000).substr(0, 50'000'000);
  });
  parse_case("50 MB without any delimiter", [] {
    return std::string(50'000'000, 'a');  // NOLINT(bugprone-string-constructor)
  });
}

void register_section_words() {
  const std::string header = "section header + name := zz;\n";
  parse_case("100,000 sections of other names",
             [=] { return header + repeated("section a\n+ x:t;\n", 100'000); });
  parse_case("100,000 \"section\" words, none ending a body",
             [] { return "section public " + repeated("sectionx ", 100'000); });
  parse_case("1,000,000 \"section\" words back to back",
             [=] { return header + repeated("section", 1'000'000); });
  // A long name that nearly matches after every "section": a plain compare
  // would cost the name's length at each of them.
  parse_case("100,000 near matches of a 700 KB name", [] {
    const std::string name = repeated("section", 100'000);
    return "section header + name := " + name + ";\nsection " + name.substr(7) + "x\n";
  });
}

void register_parentheses() {
  const std::string open(1'000'000, '('), close(1'000'000, ')');
  parse_case("1,000,000 nested parentheses",
             [=] { return "section public + f <- " + open + close + ";\n"; });
  parse_case("1,000,000 unclosed parentheses",
             [=] { return "section public + f <- " + open + "\n"; });
  parse_case("1,000,000 stray closing parentheses",
             [=] { return "section public " + close + open + "\n"; });
  parse_case("1,000,000 groups in a row",
             [] { return "section public " + repeated("(x)y", 1'000'000); });
  parse_case("1,000,000 quotes opened, none closable",
             [] { return repeated("(x)\\\"", 1'000'000); });
  parse_case("1,000,000 block comments opened, none closed",
             [] { return repeated("/*", 1'000'000); });
}

void register_slots() {
  const std::string header = "section header + name := zz;\nsection public\n";
  parse_case("100,000 attributes",
             [=] { return header + repeated("  + a, b:INTEGER := 0;\n", 100'000); });
  parse_case("100,000 methods",
             [=] { return header + repeated("  + put v:T to i:T :B <- ( x; );\n", 100'000); });
  parse_case("100,000 slot signs, no ';' ':' or ':='",
             [=] { return header + repeated("+ ", 100'000); });
  parse_case("100,000 slot signs sharing one far \"<-\"", [=] {
    return header + repeated("+a ", 100'000) + std::string(1'000'000, ' ') + "<-\n";
  });
  parse_case("10,000 methods sharing 10 MB of blanks in an argument", [=] {
    return header + repeated("+a ", 10'000) +
           std::string(10'000'000, ' ') +  // NOLINT(bugprone-string-constructor)
           "v:t <-\n";
  });
  parse_case("10,000 attributes sharing 10 MB of blanks", [=] {
    return header + repeated("+a ", 10'000) +
           std::string(10'000'000, '\n') +  // NOLINT(bugprone-string-constructor)
           ":t;\n";
  });
  parse_case("100,000 slot signs, one far ':='", [=] {
    return header + repeated("- x ", 100'000) + std::string(1'000'000, ' ') + ":=\n";
  });
}

// Consolidation and layout of one generated model; the consolidation's share
// is the counter consolidate_ms.
void bm_layout(benchmark::State& state, const std::function<ENS_FICHIERS()>& make) {
  const ENS_FICHIERS model = make();
  LayoutStats stats;
  size_t boxes = 0;
  double consolidate_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SVG_CREATOR creator;
    creator.fichiers = model;
    stats = LayoutStats();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    consolide_fichiers(creator.fichiers);
    const auto consolidated = std::chrono::steady_clock::now();
    dispose_rectangles(creator, {}, &stats);
    consolidate_ms += std::chrono::duration<double, std::milli>(consolidated - start).count();
    boxes = creator.rectangles.size();
  }
  state.counters["boxes"] = static_cast<double>(boxes);
  state.counters["consolidate_ms"] =
      benchmark::Counter(consolidate_ms, benchmark::Counter::kAvgIterations);
  state.counters["passes"] = stats.passes;
  state.counters["moves"] = static_cast<double>(stats.moves);
  state.counters["undone"] = static_cast<double>(stats.undone);
}

void layout_case(const std::string& name, const std::function<ENS_FICHIERS()>& make) {
  benchmark::RegisterBenchmark(("layout/" + name).c_str(), bm_layout, make)
      ->Unit(benchmark::kMillisecond);
}

void register_layouts() {
  for (size_t n : {1000, 2000, 5000, 10000, 20000}) {
    layout_case("forest by family " + std::to_string(n), [n] { return forest_model(n, 1, true); });
    layout_case("forest shuffled " + std::to_string(n), [n] { return forest_model(n, 1, false); });
  }
  layout_case("chain 200000 in order", [] { return chain_model(200000, 1, false); });
  layout_case("chain 200000 shuffled", [] { return chain_model(200000, 1, true); });
  layout_case("self-parents 20000", [] { return self_parent_model(20000, 1); });
  for (size_t n : {2500, 5000, 10000, 20000}) {
    layout_case("fan " + std::to_string(n), [n] { return fan_model(n, 1); });
  }
}

// The writer on a layered diagram of `count` boxes, to memory; the diagram
// is made again for each run, since routing steps its clearance counters.
void bm_routing(benchmark::State& state, int count) {
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BoxDiagram diagram("layered.svg");
    generate_layered(count, diagram);
    MemoryFileSystem fs;
    state.ResumeTiming();
    if (!ecrire_svg(diagram.creator, fs).is_ok()) state.SkipWithError("write failed");
    bytes = fs.written("layered.svg").size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void register_routing() {
  for (int count : {2000, 5000, 20000}) {
    benchmark::RegisterBenchmark(("svg/layered " + std::to_string(count)).c_str(), bm_routing,
                                 count)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace protodiag

int main(int argc, char** argv) {
  protodiag::register_large_files();
  protodiag::register_section_words();
  protodiag::register_parentheses();
  protodiag::register_slots();
  protodiag::register_layouts();
  protodiag::register_routing();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
