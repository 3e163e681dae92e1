// The real binary on trees whose layout is hard: cascades of pushes that
// never settle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e_util.h"

namespace protodiag::e2e {
namespace {

// A prototype's source whose box is `largeur` characters wide and `hauteur`
// lines high (6 lines of frame and name, one per attribute). An empty name
// gives an empty file: a box of width 0.
struct Prototype {
  std::string nom;
  std::vector<std::string> parents;
  int largeur;
  int hauteur;
};

std::string source_of(const Prototype& p) {
  if (p.nom.empty()) return "";
  std::string text = "section header\n  + name := " + p.nom + ";\n";
  if (!p.parents.empty()) text += "section inherit\n";
  for (const std::string& parent : p.parents) {
    text += "  - parent:" + parent;
    text += " := " + parent + ";\n";
  }
  text += "section public\n";
  for (int line = 6; line < p.hauteur; ++line) {
    // "+a:" and the type make the widest line.
    const int type_length = line == 6 ? std::max(1, p.largeur - 3) : 1;
    text += "  + a:" + std::string(type_length, 'T') + ";\n";
  }
  return text;
}

// Writes the prototypes into one directory so that the walk meets them in
// the order given, whatever order the file system lists names in: the
// files are made empty first, and the texts written in listing order.
void write_in_walk_order(const TempDir& tmp, const std::string& dir,
                         const std::vector<Prototype>& prototypes) {
  for (size_t i = 0; i < prototypes.size(); ++i) {
    tmp.write(dir + "/p" + std::to_string(i) + ".li", "");
  }
  const std::vector<std::string> names = listing(tmp.at(dir));
  ASSERT_EQ(names.size(), prototypes.size());
  for (size_t i = 0; i < names.size(); ++i) {
    tmp.write(dir + "/" + names[i], source_of(prototypes[i]));
  }
}

// A run of the binary on the prototypes, written into tmp's "src" in walk
// order, and the document it drew into "out.svg".
struct Drawing {
  RunResult run;
  std::string svg;
};

Drawing draw(const TempDir& tmp, const std::vector<Prototype>& prototypes) {
  write_in_walk_order(tmp, "src", prototypes);
  Drawing d;
  d.run = run_protodiag({tmp.at("src"), tmp.at("out.svg")});
  d.svg = read_file(tmp.at("out.svg"));
  return d;
}

struct Drawn {
  int64_t x, y, width, height;
};

// The number that follows `key` at *at, which then moves past it; -1 when
// the text there is not `key` and digits.
int64_t number_after(const std::string& svg, std::string_view key, size_t* at) {
  if (svg.compare(*at, key.size(), key) != 0) return -1;
  size_t end = *at + key.size();
  int64_t value = 0;
  while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9')
    value = value * 10 + (svg[end++] - '0');
  if (end == *at + key.size()) return -1;
  *at = end;
  return value;
}

// Every `<rect width="W" height="H" x="X" y="Y"` of the document, in order.
std::vector<Drawn> boxes_of(const std::string& svg) {
  std::vector<Drawn> boxes;
  for (size_t at = svg.find("<rect "); at != std::string::npos; at = svg.find("<rect ", at + 1)) {
    size_t p = at + 5;
    const int64_t width = number_after(svg, " width=\"", &p);
    const int64_t height = width < 0 ? -1 : number_after(svg, "\" height=\"", &p);
    const int64_t x = height < 0 ? -1 : number_after(svg, "\" x=\"", &p);
    const int64_t y = x < 0 ? -1 : number_after(svg, "\" y=\"", &p);
    if (y < 0 || svg.compare(p, 1, "\"") != 0) continue;
    boxes.push_back({x, y, width, height});
  }
  return boxes;
}

// The drawn boxes stand at the expected {x, y}, one for each prototype.
void expect_positions(const std::vector<Drawn>& boxes,
                      const std::vector<std::vector<int64_t>>& expected,
                      const std::vector<Prototype>& prototypes) {
  ASSERT_EQ(boxes.size(), expected.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ((std::vector<int64_t>{boxes[i].x, boxes[i].y}), expected[i]) << prototypes[i].nom;
  }
}

// Pairs of boxes whose areas share more than an edge.
int overlapping_pairs(const std::vector<Drawn>& boxes) {
  int pairs = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Drawn& a = boxes[i];
      const Drawn& b = boxes[j];
      pairs += a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    }
  }
  return pairs;
}

// A row of parentless prototypes with an empty file first, tall ones among
// them, and children below. C0, placed below R1 and R3, sets off a cascade
// that never settles: the 0-wide box leaps over every box that pushes it,
// and the tall boxes send the pushes back. The placement is undone and C0
// moved right until it stands apart from R2; nothing else moves.
const std::vector<Prototype> kRunaway = {
    {"", {}, 0, 6},        {"R1", {}, 11, 7}, {"R2", {}, 7, 28},           {"R3", {}, 9, 9},
    {"R4", {}, 4, 23},     {"R5", {}, 4, 26}, {"C0", {"R1", "R3"}, 6, 24}, {"C1", {"R5"}, 8, 13},
    {"C2", {"R4"}, 11, 15}};

TEST(Layout, CascadeThatNeverSettlesIsUndone) {
  TempDir tmp;
  const Drawing d = draw(tmp, kRunaway);
  EXPECT_EQ(d.run.status, 0);
  EXPECT_EQ(d.run.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  const std::string& svg = d.svg;
  const std::vector<Drawn> boxes = boxes_of(svg);
  // The cursor row leaves 20 pixels after each box; the 0-wide box, pushed
  // by R1, ends 20 pixels right of R5. C0 goes from 113, the mean of its
  // parents, to R2's right edge + 20.
  const std::vector<std::vector<int64_t>> expected = {{375, 10},  {30, 10},   {127, 10},
                                                      {196, 10},  {279, 10},  {327, 10},
                                                      {196, 178}, {376, 382}, {279, 346}};
  expect_positions(boxes, expected, kRunaway);
  EXPECT_EQ(overlapping_pairs(boxes), 0);
  // As wide as the rightmost box needs (C1's right edge, 376 + 56, + 20).
  EXPECT_NE(svg.find("width=\"452\" height=\"558\""), std::string::npos);
  EXPECT_TRUE(svg == read_file(std::string(PROTODIAG_SOURCE_DIR) + "/tests/data/runaway.svg"));
  EXPECT_EQ(svg_problem(tmp.at("out.svg")), "");
  skip_for_missing_svg_checkers();
}

// Every kind of box the packed layout places differently: a 0-wide box and
// a tall one in the cursor row, a fan, a child of two parents, a grandchild
// and two prototypes that are each other's parent.
const std::vector<Prototype> kMixed = {
    {"", {}, 0, 6},      {"P", {}, 10, 7},        {"Q", {}, 4, 10},   {"T", {}, 6, 30},
    {"A", {"B"}, 5, 6},  {"B", {"A"}, 5, 6},      {"K", {"P"}, 6, 7}, {"L", {"P"}, 8, 7},
    {"M", {"P"}, 12, 9}, {"D", {"P", "Q"}, 7, 8}, {"E", {"D"}, 9, 7}};

std::string data_file(const std::string& name) {
  return read_file(std::string(PROTODIAG_SOURCE_DIR) + "/tests/data/" + name);
}

TEST(Layout, SettingSelectsTheLayout) {
  TempDir tmp;
  write_in_walk_order(tmp, "src", kMixed);
  const std::string exact = data_file("mixed.svg");
  const std::string packed = data_file("mixed-packed.svg");
  const struct {
    std::optional<std::string> value;
    const std::string& document;
  } cases[] = {{std::nullopt, exact}, {"", exact}, {"exact", exact}, {"packed", packed}};
  for (const auto& c : cases) {
    const LayoutSetting setting(c.value);
    const std::string label = c.value ? "\"" + *c.value + "\"" : "unset";
    const RunResult r = run_protodiag({tmp.at("src"), tmp.at("out.svg")});
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src"))) << label;
    EXPECT_EQ(r.err, "") << label;
    EXPECT_TRUE(read_file(tmp.at("out.svg")) == c.document) << label;
  }
  EXPECT_NE(exact, packed);
  EXPECT_EQ(svg_problem(tmp.at("out.svg")), "");
  skip_for_missing_svg_checkers();
}

TEST(Layout, WrongSettingStopsBeforeAnythingIsDone) {
  TempDir tmp;
  write_in_walk_order(tmp, "src", kMixed);
  tmp.write("old.svg", "kept");
  for (const char* value : {"Packed", "packed ", "exact,packed", "fast", "0"}) {
    const LayoutSetting setting(std::string{value});
    for (const char* output : {"new.svg", "old.svg"}) {
      const RunResult r = run_protodiag({tmp.at("src"), tmp.at(output)});
      EXPECT_EQ(r.status, 1) << value;
      EXPECT_EQ(r.out, "") << value;
      EXPECT_EQ(r.err, "PROTODIAG_LAYOUT doit valoir exact ou packed\n") << value;
    }
    // Not even the usage text.
    EXPECT_EQ(run_protodiag({}).out, "") << value;
  }
  EXPECT_FALSE(file_exists(tmp.at("new.svg")));
  EXPECT_EQ(read_file(tmp.at("old.svg")), "kept");
}

TEST(Layout, PackedPlacesEveryBoxOnce) {
  const LayoutSetting setting(std::string{"packed"});
  TempDir tmp;
  const Drawing d = draw(tmp, kMixed);
  EXPECT_EQ(d.run.status, 0);
  const std::string& svg = d.svg;
  const std::vector<Drawn> boxes = boxes_of(svg);
  // The sweep takes the cursor row from its right end: B and A (placed last,
  // by the cycle rule), T, Q and P keep their cursor x; the 0-wide box,
  // wanted at 10 inside P's zone, goes one pixel past B's (264 + 14 + 21).
  // Below, M, L and K are wanted at P's x and go right of each other and of
  // T, which reaches down past them; D is wanted at (30 + 120) / 2 = 75, and
  // E at D's x.
  const std::vector<std::vector<int64_t>> expected = {{299, 10}, {30, 10},   {120, 10},  {168, 10},
                                                      {230, 10}, {264, 10},  {306, 166}, {230, 166},
                                                      {30, 166}, {368, 190}, {368, 346}};
  expect_positions(boxes, expected, kMixed);
  EXPECT_EQ(overlapping_pairs(boxes), 0);
  EXPECT_TRUE(svg == data_file("mixed-packed.svg"));
  EXPECT_EQ(svg_problem(tmp.at("out.svg")), "");
  skip_for_missing_svg_checkers();
}

TEST(Layout, PackedUndoesNoCascade) {
  // Nothing is pushed, so the runaway tree comes out as the sweep puts it.
  const LayoutSetting setting(std::string{"packed"});
  TempDir tmp;
  const Drawing d = draw(tmp, kRunaway);
  EXPECT_EQ(d.run.status, 0);
  EXPECT_EQ(overlapping_pairs(boxes_of(d.svg)), 0);
  EXPECT_TRUE(d.svg == data_file("runaway-packed.svg"));
}

}  // namespace
}  // namespace protodiag::e2e
