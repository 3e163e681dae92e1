// Fuzz target: a small class model decoded from the input, with source
// paths and a directory argument of any bytes, laid out (exact or packed)
// and written twice from the same layout: as the SVG document and as the
// page, into in-memory files. The page must be the writer's fixed bytes
// around a data block that is valid JSON, holds no '<', '>', '&', U+2028 or
// U+2029 and no white space outside strings, follows its format, and draws
// exactly the document's elements; its title and paths must be the bytes
// the document's text rule makes of them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "layout/box.h"
#include "layout/dispose.h"
#include "layout/placement.h"
#include "model/consolide.h"
#include "model_decoder.h"
#include "output/xml_text.h"
#include "page/write_page.h"
#include "svg/ecrire_svg.h"
#include "testing/memory_file_system.h"
#include "testing/page_check.h"

namespace protodiag {
namespace {

using fuzz::fail;
using fuzz::require;

constexpr char kSvgOutput[] = "/out/diagram.svg";
constexpr char kPageOutput[] = "/out/diagram.html";

// The data block cannot say that a line holds a line feed, and only a name
// that starts with one makes such a line; the parser removes line feeds from
// names, so the decoded names (and the parent names that refer to them)
// lose theirs too.
void without_line_feeds(STRING& name) { std::erase(name, '\n'); }

// The characters the document shows for bytes, as bytes.
std::string shown(const std::string& bytes) {
  STRING xml;
  append_xml_text(bytes, xml);
  std::string out;
  for (size_t i = 0; i < xml.size();) {
    if (xml.compare(i, 5, "&amp;") == 0) {
      out.push_back('&');
      i += 5;
    } else if (xml.compare(i, 4, "&lt;") == 0) {
      out.push_back('<');
      i += 4;
    } else if (xml.compare(i, 4, "&gt;") == 0) {
      out.push_back('>');
      i += 4;
    } else {
      out.push_back(xml[i++]);
    }
  }
  return out;
}

std::string written(MemoryFileSystem& fs, SVG_CREATOR& creator, const std::string& title,
                    bool page) {
  creator.chemin = page ? kPageOutput : kSvgOutput;
  const Status status = page ? write_page(creator, title, fs) : ecrire_svg(creator, fs);
  require(status.is_ok(), "writer failed: " + std::to_string(static_cast<int>(status.code())));
  return fs.written(creator.chemin);
}

}  // namespace
}  // namespace protodiag

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  FuzzedDataProvider in(data, size);
  LayoutOptions layout;
  layout.mode = in.ConsumeBool() ? LayoutMode::kPacked : LayoutMode::kExact;
  // As in fuzz_svg_document: a small bound on pushes half the time keeps
  // layouts that never settle cheap.
  if (in.ConsumeBool()) {
    layout.bound = MoveBound{in.ConsumeIntegralInRange(1, 50), in.ConsumeIntegralInRange(0, 2)};
  }
  const std::string title = in.ConsumeRandomLengthString(24);
  ENS_FICHIERS fichiers = fuzz::decode_model(in);
  for (FICHIER& f : fichiers) {
    without_line_feeds(f.nom);
    for (STRING& parent : f.parents) without_line_feeds(parent);
    f.source_path = in.ConsumeRandomLengthString(24);
  }
  consolide_fichiers(fichiers);

  // The writers step the routing's counters and trim texts in place, so each
  // writes from its own copy of the same layout.
  SVG_CREATOR for_svg;
  SVG_CREATOR for_page;
  for (SVG_CREATOR* creator : {&for_svg, &for_page}) {
    creator->fichiers = fichiers;
    dispose_rectangles(*creator, layout);
  }
  std::vector<std::string> paths;
  for (const FORME_RECTANGLE* box : for_page.rectangles) {
    paths.push_back(shown(box->fichier->source_path));
  }

  MemoryFileSystem fs;
  fs.add_directory("/out");
  const std::string svg = written(fs, for_svg, title, false);
  const std::string html = written(fs, for_page, title, true);

  std::vector<std::string> drawn;
  std::string problem = svg_elements(svg, &drawn);
  if (!problem.empty()) fail("document: " + problem);
  std::string_view block;
  problem = split_page(html, &block);
  if (!problem.empty()) fail("page: " + problem);
  problem = data_block_problem(block);
  if (!problem.empty()) fail("data block: " + problem + "\n" + std::string(block));
  PageData page;
  problem = decode_page_data(block, &page);
  if (!problem.empty()) fail("data block: " + problem + "\n" + std::string(block));
  problem = first_difference(drawn, page.elements);
  if (!problem.empty()) fail("the page draws something else: " + problem);
  require(page.title == shown(title), "title is not the argument as the document shows text");
  require(page.paths == paths, "paths are not the sources' as the document shows text");
  return 0;
}
