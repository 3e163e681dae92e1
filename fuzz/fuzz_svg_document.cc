// Fuzz target: a small class model decoded from the input (a few prototypes
// with names, parents and slots, names often shared so that duplicates,
// missing parents, self-parents and cycles are common, and texts holding any
// bytes at all) goes through consolidation, layout and the SVG writer, into
// an in-memory file. The document must be well-formed XML in UTF-8, hold one
// box per prototype and one arrowhead per parent link, and every record must
// come out of consolidation and layout as their contracts say.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "layout/box.h"
#include "layout/dispose.h"
#include "layout/placement.h"
#include "model/consolide.h"
#include "model_decoder.h"
#include "svg/ecrire_svg.h"
#include "testing/memory_file_system.h"
#include "testing/xml_check.h"

namespace protodiag {
namespace {

using fuzz::fail;
using fuzz::require;

constexpr char kOutput[] = "/out/diagram.svg";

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

// Integer text: "0", or digits without a leading zero, maybe after "-".
bool integer_text(const std::string& s) {
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  if (s[i] == '0') return s.size() == i + 1 && i == 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Real text: integer text, ".", six digits ("-0.500000" included).
bool real_text(const std::string& s) {
  size_t dot = s.find('.');
  if (dot == std::string::npos || s.size() != dot + 7) return false;
  std::string whole = s.substr(0, dot);
  if (whole != "-0" && !integer_text(whole)) return false;
  for (size_t i = dot + 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// "M x y L x y " with four real texts: the arrowhead's last stretch.
bool arrow_path(const std::string& d) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < d.size()) {
    size_t space = d.find(' ', at);
    if (space == std::string::npos) return false;  // the path ends with a space
    words.push_back(d.substr(at, space - at));
    at = space + 1;
  }
  return words.size() == 6 && words[0] == "M" && words[3] == "L" && real_text(words[1]) &&
         real_text(words[2]) && real_text(words[4]) && real_text(words[5]);
}

// Every coordinate is number text, and the document's size is the extent of
// its boxes plus 20.
void check_numbers_and_size(const XmlCounts& counts) {
  static const std::set<std::string> kIntegers = {"x",  "y",  "width", "height",    "x1",
                                                  "y1", "x2", "y2",    "font-size", "stroke-width"};
  std::map<size_t, std::map<std::string, int64_t>> rects;
  int64_t width = -1, height = -1;
  for (const XmlAttribute& a : counts.values) {
    if (a.element == "marker") continue;
    if (a.element == "path" && a.name == "d") {
      if (a.value == "M 0 0 L 10 5 L 0 10 z") continue;  // the marker's triangle
      require(arrow_path(a.value), "arrow path not in real text: " + a.value);
      continue;
    }
    if (!kIntegers.count(a.name)) continue;
    require(integer_text(a.value), a.element + " " + a.name + " not integer text: " + a.value);
    const int64_t v = std::stoll(a.value);
    if (a.element == "svg" && a.name == "width") width = v;
    if (a.element == "svg" && a.name == "height") height = v;
    if (a.element == "rect") rects[a.element_index][a.name] = v;
  }
  int64_t right = 0, bottom = 0;
  for (auto& [index, r] : rects) {
    right = std::max(right, r["x"] + r["width"]);
    bottom = std::max(bottom, r["y"] + r["height"]);
  }
  require(width == right + 20 && height == bottom + 20,
          "document size is not the boxes' extent + 20");
}

}  // namespace
}  // namespace protodiag

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string problem = protodiag::self_test_xml_checker();
  if (!problem.empty()) protodiag::fail("XML checker self-test: " + problem);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  FuzzedDataProvider in(data, size);
  // Layouts that never settle run every placement to the bound on pushes;
  // half the inputs take a small bound, so that such models stay cheap and
  // the writer also gets the layouts a cut leaves.
  const MoveBound move_limit = in.ConsumeBool() ? kMoveBound
                                                : MoveBound{in.ConsumeIntegralInRange(1, 50),
                                                            in.ConsumeIntegralInRange(0, 2)};
  SVG_CREATOR creator;
  creator.fichiers = fuzz::decode_model(in);
  consolide_fichiers(creator.fichiers);
  check_consolidated(creator.fichiers);

  creator.chemin = kOutput;
  dispose_rectangles(creator, {LayoutMode::kExact, move_limit});
  check_layout(creator);

  MemoryFileSystem fs;
  fs.add_directory("/out");
  Status status = ecrire_svg(creator, fs);
  require(status.is_ok(), "writer failed: " + std::to_string(static_cast<int>(status.code())) +
                              " " + status.subject());
  const std::string document = fs.written(kOutput);
  XmlCounts counts;
  counts.keep_values = true;
  std::string problem = check_xml_document(document, &counts);
  if (!problem.empty()) fail("document not well formed: " + problem + "\n" + document);
  check_numbers_and_size(counts);

  size_t links = 0;
  for (const FORME_RECTANGLE* box : creator.rectangles) links += box->voisins.size();
  require(counts.elements["rect"] == creator.rectangles.size(), "not one <rect> per box");
  require(counts.attributes["marker-end"] == links, "not one arrowhead per parent link");
  return 0;
}
