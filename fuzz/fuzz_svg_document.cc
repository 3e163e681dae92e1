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

size_t count(const std::string& text, const std::string& pattern) {
  size_t n = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
    ++n;
  }
  return n;
}

Visibilite visibility(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return Visibilite::PUBLIC;
    case 1:
      return Visibilite::PRIVATE;
    default:
      return Visibilite::PROTECTED;
  }
}

ATTRIBUT attribut(FuzzedDataProvider& in) {
  ATTRIBUT a;
  a.nom = in.ConsumeRandomLengthString(16);
  a.type = in.ConsumeRandomLengthString(16);
  a.visibilite = visibility(in);
  return a;
}

// A name that is often one of the names already made, so that parents match
// prototypes and prototypes repeat.
STRING name(FuzzedDataProvider& in, const std::vector<STRING>& names) {
  if (!names.empty() && in.ConsumeBool()) {
    return names[in.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
  }
  return in.ConsumeRandomLengthString(12);
}

ENS_FICHIERS decode_model(FuzzedDataProvider& in) {
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, 10);
  std::vector<STRING> names;
  for (size_t i = 0; i < n; ++i) names.push_back(name(in, names));
  ENS_FICHIERS fichiers(n);
  for (size_t i = 0; i < n; ++i) {
    FICHIER& f = fichiers[i];
    f.nom = names[i];
    for (size_t k = in.ConsumeIntegralInRange<size_t>(0, 3); k > 0; --k) {
      f.parents.push_back(name(in, names));
    }
    for (size_t k = in.ConsumeIntegralInRange<size_t>(0, 4); k > 0; --k) {
      f.attributs.items.push_back(attribut(in));
    }
    for (size_t k = in.ConsumeIntegralInRange<size_t>(0, 4); k > 0; --k) {
      METHODE m;
      m.nom = in.ConsumeRandomLengthString(16);
      m.type = in.ConsumeRandomLengthString(16);
      m.visibilite = visibility(in);
      for (size_t j = in.ConsumeIntegralInRange<size_t>(0, 3); j > 0; --j) {
        m.arguments.items.push_back(attribut(in));
      }
      f.methodes.items.push_back(std::move(m));
    }
  }
  return fichiers;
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
  creator.fichiers = decode_model(in);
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
  std::string problem = fuzz::check_xml_document(document);
  if (!problem.empty()) fail("document not well formed: " + problem + "\n" + document);

  size_t links = 0;
  for (const FORME_RECTANGLE* box : creator.rectangles) links += box->voisins.size();
  require(count(document, "<rect ") == creator.rectangles.size(), "not one <rect> per box");
  require(count(document, "marker-end=") == links, "not one arrowhead per parent link");
  return 0;
}
