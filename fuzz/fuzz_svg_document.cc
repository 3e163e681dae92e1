// Fuzz target: a small class model decoded from the input (a few prototypes
// with names, parents and slots, names often shared so that duplicates,
// missing parents, self-parents and cycles are common, and texts holding any
// bytes at all) goes through consolidation, layout and the SVG writer, into
// an in-memory file. The document must be well-formed XML in UTF-8, hold one
// box per prototype and one arrowhead per parent link, and every record must
// come out of consolidation and layout as their contracts say.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "layout/box.h"
#include "layout/dispose.h"
#include "model/consolide.h"
#include "model_decoder.h"
#include "support/memory_file_system.h"
#include "svg/ecrire_svg.h"
#include "xml_check.h"

namespace protodiag {
namespace {

constexpr char kOutput[] = "/out/diagram.svg";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

void require(bool condition, const std::string& what) {
  if (!condition) fail(what);
}

void check_consolidated(const ENS_FICHIERS& fichiers) {
  std::set<STRING> names;
  for (const FICHIER& f : fichiers) require(names.insert(f.nom).second, "name kept twice");
  for (const FICHIER& f : fichiers) {
    for (const STRING& p : f.parents) require(names.count(p) == 1, "parent names no record");
  }
}

void check_layout(const SVG_CREATOR& creator) {
  require(creator.rectangles.size() == creator.fichiers.size(), "not one box per prototype");
  std::set<const FICHIER*> shown;
  for (const FORME_RECTANGLE* box : creator.rectangles) {
    require(box->fichier != nullptr, "box without prototype");
    require(shown.insert(box->fichier).second, "prototype with two boxes");
    require(box->x >= 0 && box->y >= 0, "box at a negative position");
  }
  require(creator.x_courant == 10, "x_courant not reset after the layout");
}

}  // namespace
}  // namespace protodiag

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string problem = protodiag::fuzz::self_test_xml_checker();
  if (!problem.empty()) protodiag::fail("XML checker self-test: " + problem);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  FuzzedDataProvider in(data, size);
  SVG_CREATOR creator;
  creator.fichiers = fuzz::decode_model(in);
  consolide_fichiers(creator.fichiers);
  check_consolidated(creator.fichiers);

  creator.chemin = kOutput;
  dispose_rectangles(creator);
  check_layout(creator);

  MemoryFileSystem fs;
  fs.add_directory("/out");
  Status status = ecrire_svg(creator, fs);
  require(status.is_ok(), "writer failed: " + status.message());
  const std::string document = fs.written(kOutput);
  fuzz::XmlCounts counts;
  std::string problem = fuzz::check_xml_document(document, &counts);
  if (!problem.empty()) fail("document not well formed: " + problem + "\n" + document);

  size_t links = 0;
  for (const FORME_RECTANGLE* box : creator.rectangles) links += box->voisins.size();
  require(counts.elements["rect"] == creator.rectangles.size(), "not one <rect> per box");
  require(counts.attributes["marker-end"] == links, "not one arrowhead per parent link");
  return 0;
}
