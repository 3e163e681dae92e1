// Differential fuzz target: consolidation, layout and the whole document,
// fast forms against the step-by-step ones, on a small model decoded from the
// input. The layout runs with the tool's bound on pushes or, for some inputs,
// a small one, so that layouts cut by the bound are compared too, or in the
// packed mode, which must also leave no two boxes in conflict. Everything
// the later stages read is compared: the records and their box texts, every
// box's position, size, links and clearance counters, the cursors, and the
// document's bytes (which also compares the routing).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_check.h"
#include "layout/box.h"
#include "layout/dispose.h"
#include "layout/dispose_reference.h"
#include "layout/placement.h"
#include "model/consolide.h"
#include "model/consolide_reference.h"
#include "model_decoder.h"
#include "svg/ecrire_svg.h"
#include "svg/ecrire_svg_reference.h"
#include "testing/fichier_dump.h"
#include "testing/memory_file_system.h"

namespace protodiag {
namespace {

std::string dump_records(const ENS_FICHIERS& fichiers) {
  std::string text;
  for (const FICHIER& f : fichiers) text += dump_fichier(f) + "\n";
  return text;
}

// Boxes in placement order, prototypes and links named by position.
std::string dump_boxes(const SVG_CREATOR& creator) {
  std::map<const FORME_RECTANGLE*, size_t> position;
  for (size_t i = 0; i < creator.rectangles.size(); ++i) position[creator.rectangles[i]] = i;
  std::string text = "cursor " + std::to_string(creator.x_courant) + " " +
                     std::to_string(creator.y_courant) + "\n";
  for (const FORME_RECTANGLE* box : creator.rectangles) {
    text += "box of " + std::to_string(box->fichier - creator.fichiers.data()) + " at " +
            std::to_string(box->x) + "," + std::to_string(box->y) + " size " +
            std::to_string(box->largeur) + "x" + std::to_string(box->hauteur) + " marges " +
            std::to_string(box->marge_x) + "," + std::to_string(box->marge_y) + " voisins";
    for (const FORME_RECTANGLE* v : box->voisins) {
      auto it = position.find(v);
      text += " " + (it == position.end() ? std::string("?") : std::to_string(it->second));
    }
    text += "\n";
  }
  return text;
}

}  // namespace
}  // namespace protodiag

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  FuzzedDataProvider in(data, size);
  const MoveBound move_limit = in.ConsumeBool() ? kMoveBound
                                                : MoveBound{in.ConsumeIntegralInRange(1, 50),
                                                            in.ConsumeIntegralInRange(0, 2)};
  const LayoutMode mode = in.ConsumeBool() ? LayoutMode::kPacked : LayoutMode::kExact;
  SVG_CREATOR fast;
  fast.fichiers = fuzz::decode_model(in);
  SVG_CREATOR slow;
  slow.fichiers = fast.fichiers;
  consolide_fichiers(fast.fichiers);
  consolide_fichiers_reference(slow.fichiers);
  fuzz::require_same("consolide_fichiers", dump_records(fast.fichiers),
                     dump_records(slow.fichiers));

  fast.chemin = slow.chemin = "/d.svg";
  dispose_rectangles(fast, {mode, move_limit});
  dispose_rectangles_reference(slow, {mode, move_limit});
  fuzz::require_same("dispose_rectangles", dump_boxes(fast), dump_boxes(slow));
  if (mode == LayoutMode::kPacked) {
    fuzz::require(pairs_in_conflict(fast) == 0, "packed boxes in conflict");
  }
  fuzz::require_same("box texts", dump_records(fast.fichiers), dump_records(slow.fichiers));

  MemoryFileSystem fs;
  Status status = ecrire_svg(fast, fs);
  fuzz::require(status.is_ok(), "ecrire_svg failed on an in-memory file");
  fuzz::require_same("document", fs.written("/d.svg"), document_reference(slow, nullptr));
  fuzz::require_same("clearance counters after routing", dump_boxes(fast), dump_boxes(slow));
  return 0;
}
