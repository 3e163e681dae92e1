#include "page/page_data.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/diagram_size.h"
#include "output/number_text.h"
#include "output/text_lines.h"
#include "page/json_text.h"
#include "routing/arrow.h"
#include "routing/arrow_routes.h"

namespace protodiag {
namespace {

constexpr int64_t kMillion = 1000000;

// Collects the block's bytes and hands them to the sink in large pieces.
// What it holds goes out at flush() only, never as it is destroyed: a
// block left by a failure (running out of memory) is left there, and a
// sink that writes may itself run out, which no destructor may throw.
class BlockWriter {
 public:
  explicit BlockWriter(const DataSink& sink) : sink_(sink) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  STRING& out() { return buffer_; }
  void literal(std::string_view text) { buffer_.append(text); }
  void number(int64_t value) { append_in(value, buffer_); }
  void text(std::string_view bytes) {
    buffer_.push_back('"');
    append_json_text(bytes, buffer_);
    buffer_.push_back('"');
  }
  // A comma before every item of a list but its first.
  void separate(bool* first) {
    if (!*first) buffer_.push_back(',');
    *first = false;
  }
  void maybe_flush() {
    if (buffer_.size() >= kPiece) flush();
  }
  void flush() {
    if (buffer_.empty()) return;
    sink_(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kPiece = size_t{1} << 16;
  const DataSink& sink_;
  STRING buffer_;
};

void write_boxes(const ENS_RECTANGLES& rectangles, BlockWriter& w) {
  w.literal("\"boxes\":[");
  bool first = true;
  for (const FORME_RECTANGLE* box : rectangles) {
    const int64_t numbers[] = {box->x,
                               box->y,
                               kPixelsPerChar * box->largeur,
                               kPixelsPerLine * box->hauteur,
                               box->fichier->attributs.nb_lignes,
                               static_cast<int64_t>(box->voisins.size())};
    for (int64_t n : numbers) {
      w.separate(&first);
      w.number(n);
    }
    w.maybe_flush();
  }
  w.literal("]");
}

// The compartment's lines as the box draws them, joined with "\n". Trims
// text in place, as the box drawing does.
void write_lines(STRING& text, BlockWriter& w) {
  trim_spaces(text);
  TextLines lines(text);
  std::string_view line;
  STRING& out = w.out();
  out.push_back('"');
  bool first = true;
  while (lines.next(&line)) {
    if (!first) out.append("\\n");
    first = false;
    append_json_text(line, out);
  }
  out.push_back('"');
}

enum class Compartment { kName, kAttributes, kMethods };

void write_compartment(const ENS_RECTANGLES& rectangles, Compartment which, BlockWriter& w) {
  STRING name;
  bool first = true;
  for (const FORME_RECTANGLE* box : rectangles) {
    w.separate(&first);
    FICHIER& fichier = *box->fichier;
    if (which == Compartment::kName) {
      // The box draws a copy of the name, as one line.
      name.assign(fichier.nom);
      name.push_back('\n');
      write_lines(name, w);
    } else if (which == Compartment::kAttributes) {
      write_lines(fichier.attributs.texte, w);
    } else {
      write_lines(fichier.methodes.texte, w);
    }
    w.maybe_flush();
  }
}

// The two parts of a source path: before its last "/" (none: no directory)
// and after it.
struct SplitPath {
  bool has_dir = false;
  std::string_view dir;
  std::string_view name;
};

SplitPath split_path(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {false, {}, path};
  return {true, path.substr(0, slash), path.substr(slash + 1)};
}

// Writes "dirs" and "files": the distinct directories in order of first
// appearance, then each box's directory index and file name.
void write_sources(const ENS_RECTANGLES& rectangles, BlockWriter& w) {
  std::unordered_map<std::string_view, int64_t> dir_index;
  std::vector<int64_t> box_dir;
  box_dir.reserve(rectangles.size());
  w.literal("\"dirs\":[");
  bool first = true;
  for (const FORME_RECTANGLE* box : rectangles) {
    const SplitPath path = split_path(box->fichier->source_path);
    if (!path.has_dir) {
      box_dir.push_back(-1);
      continue;
    }
    const auto [it, added] =
        dir_index.try_emplace(path.dir, static_cast<int64_t>(dir_index.size()));
    box_dir.push_back(it->second);
    if (!added) continue;
    w.separate(&first);
    w.text(path.dir);
    w.maybe_flush();
  }
  w.literal("],\"files\":[");
  first = true;
  for (size_t i = 0; i < rectangles.size(); ++i) {
    w.separate(&first);
    w.number(box_dir[i]);
    w.literal(",");
    w.text(split_path(rectangles[i]->fichier->source_path).name);
    w.maybe_flush();
  }
  w.literal("]");
}

// How many copies of route[j] follow it, at most kMaxCopies: every detour
// starts its first half again from the point it turns at, so the route
// repeats points (zero-length lines in the SVG).
constexpr int64_t kMaxCopies = 3;
int64_t copies_after(const Route& route, size_t j) {
  int64_t copies = 0;
  while (copies < kMaxCopies && j + 1 + copies < route.size() &&
         route[j + 1 + copies] == route[j]) {
    ++copies;
  }
  return copies;
}

// One arrow's record: the parent's index, the route's points after its
// start as offsets, and the head's end from the aim point. A stored point's
// copies that follow it ride in the low two bits: the count is 4 stored + the
// start's copies, each point dx, 4 dy + its copies.
void write_arrow(int64_t parent_index, const FORME_RECTANGLE& parent, const ArrowShape& shape,
                 BlockWriter& w) {
  const Route& route = shape.route;
  const size_t first_stored = 1 + copies_after(route, 0);
  int64_t stored = 0;
  for (size_t j = first_stored; j < route.size(); j += 1 + copies_after(route, j)) ++stored;
  w.number(parent_index);
  w.literal(",");
  w.number(4 * stored + copies_after(route, 0));
  size_t before = 0;
  for (size_t j = first_stored; j < route.size(); j += 1 + copies_after(route, j)) {
    w.literal(",");
    w.number(route[j].x - route[before].x);
    w.literal(",");
    w.number(4 * (route[j].y - route[before].y) + copies_after(route, j));
    before = j;
  }
  // The aim point in millionths: x + 3.5 largeur is a whole number of half
  // pixels, so the offsets are exact.
  const int64_t aim_x = parent.x * kMillion + parent.largeur * (kPixelsPerChar * kMillion / 2);
  const int64_t aim_y = bottom_edge(parent) * kMillion;
  w.literal(",");
  append_millionths(truncated_millionths(shape.head_x) - aim_x, w.out());
  w.literal(",");
  append_millionths(truncated_millionths(shape.head_y) - aim_y, w.out());
}

// The arrows in the SVG's order, routed as there: the counters step alike,
// so the routes are the same.
void write_arrows(const ENS_RECTANGLES& rectangles, ArrowRoutes& routes, BlockWriter& w,
                  Progress* progress) {
  std::unordered_map<const FORME_RECTANGLE*, int64_t> box_index;
  box_index.reserve(rectangles.size());
  for (size_t i = 0; i < rectangles.size(); ++i) {
    box_index.try_emplace(rectangles[i], static_cast<int64_t>(i));
  }
  const uint64_t arrows = arrow_count(rectangles);
  uint64_t routed = 0;
  w.literal("\"arrows\":[");
  bool first = true;
  for (FORME_RECTANGLE* box : rectangles) {
    for (FORME_RECTANGLE* parent : box->voisins) {
      const ArrowShape& shape = routes.next();
      advance(progress, ProgressStage::kRouting, ++routed, arrows);
      w.separate(&first);
      write_arrow(box_index.at(parent), *parent, shape, w);
      w.maybe_flush();
    }
  }
  w.literal("]");
}

}  // namespace

void append_millionths(int64_t value, STRING& out) {
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    out.push_back('-');
    magnitude = ~magnitude + 1;
  }
  const uint64_t whole = magnitude / kMillion;
  uint64_t fraction = magnitude % kMillion;
  append_in(static_cast<int64_t>(whole), out);
  if (fraction == 0) return;
  int digits = 6;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  STRING fraction_text;
  append_in(static_cast<int64_t>(fraction), fraction_text);
  out.push_back('.');
  out.append(static_cast<size_t>(digits) - fraction_text.size(), '0');
  out.append(fraction_text);
}

void write_page_data(SVG_CREATOR& creator, const STRING& title, const DataSink& sink,
                     Progress* progress, bool route_ahead, size_t lead) {
  const ENS_RECTANGLES& rectangles = creator.rectangles;
  // Routed ahead from here, the arrows overlap the writing of all the text
  // before them.
  ArrowRoutes routes(rectangles, route_ahead, lead);
  int64_t width = 0;
  int64_t height = 0;
  diagram_size(rectangles, &width, &height);

  BlockWriter w(sink);
  w.literal("{\"format\":1,\"title\":");
  w.text(title);
  w.literal(",\"width\":");
  w.number(width);
  w.literal(",\"height\":");
  w.number(height);
  w.literal(",");
  write_boxes(rectangles, w);
  w.literal(",\"names\":[");
  write_compartment(rectangles, Compartment::kName, w);
  w.literal("],\"attributes\":[");
  write_compartment(rectangles, Compartment::kAttributes, w);
  w.literal("],\"methods\":[");
  write_compartment(rectangles, Compartment::kMethods, w);
  w.literal("],");
  write_sources(rectangles, w);
  w.literal(",");
  write_arrows(rectangles, routes, w, progress);
  w.literal("}");
  w.flush();
}

}  // namespace protodiag
