// The real binary on trees whose layout is hard: cascades of pushes that
// never settle.
#include <gtest/gtest.h>

#include <regex>
#include <string>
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
  for (const std::string& parent : p.parents)
    text += "  - parent:" + parent + " := " + parent + ";\n";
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
  for (size_t i = 0; i < prototypes.size(); ++i)
    tmp.write(dir + "/p" + std::to_string(i) + ".li", "");
  const std::vector<std::string> names = listing(tmp.at(dir));
  ASSERT_EQ(names.size(), prototypes.size());
  for (size_t i = 0; i < names.size(); ++i)
    tmp.write(dir + "/" + names[i], source_of(prototypes[i]));
}

struct Drawn {
  int64_t x, y, width, height;
};

std::vector<Drawn> boxes_of(const std::string& svg) {
  static const std::regex rect(R"re(<rect width="(\d+)" height="(\d+)" x="(\d+)" y="(\d+)")re");
  std::vector<Drawn> boxes;
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
    boxes.push_back(
        {std::stoll((*it)[3]), std::stoll((*it)[4]), std::stoll((*it)[1]), std::stoll((*it)[2])});
  }
  return boxes;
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
  write_in_walk_order(tmp, "src", kRunaway);
  const RunResult r = run_protodiag({tmp.at("src"), tmp.at("out.svg")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  const std::string svg = read_file(tmp.at("out.svg"));
  const std::vector<Drawn> boxes = boxes_of(svg);
  // The cursor row leaves 20 pixels after each box; the 0-wide box, pushed
  // by R1, ends 20 pixels right of R5. C0 goes from 113, the mean of its
  // parents, to R2's right edge + 20.
  const std::vector<std::vector<int64_t>> expected = {{375, 10},  {30, 10},   {127, 10},
                                                      {196, 10},  {279, 10},  {327, 10},
                                                      {196, 178}, {376, 382}, {279, 346}};
  ASSERT_EQ(boxes.size(), expected.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ((std::vector<int64_t>{boxes[i].x, boxes[i].y}), expected[i]) << kRunaway[i].nom;
  }
  EXPECT_EQ(overlapping_pairs(boxes), 0);
  // As wide as the rightmost box needs (C1's right edge, 376 + 56, + 20).
  EXPECT_NE(svg.find("width=\"452\" height=\"558\""), std::string::npos);
  EXPECT_TRUE(svg == read_file(std::string(PROTODIAG_SOURCE_DIR) + "/tests/data/runaway.svg"));
  EXPECT_EQ(svg_problem(tmp.at("out.svg")), "");
}

}  // namespace
}  // namespace protodiag::e2e
