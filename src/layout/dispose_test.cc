#include "layout/dispose.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "layout/apart.h"
#include "layout/cree_rectangle.h"
#include "layout/dispose_reference.h"
#include "layout/placement.h"
#include "model/consolide.h"
#include "testing/layout_dump.h"
#include "testing/model_generator.h"

namespace protodiag {
namespace {

// A prototype whose box is `largeur` characters wide and `hauteur` lines
// high, the size set by attribute lines (so hauteur 6 leaves the width at
// twice the name).
FICHIER sized(const char* nom, ENS_PARENTS parents, int64_t largeur, int64_t hauteur) {
  FICHIER f;
  f.nom = nom;
  f.parents = std::move(parents);
  for (int64_t line = 6; line < hauteur; ++line) {
    const int64_t type_length = line == 6 ? std::max<int64_t>(1, largeur - 3) : 1;
    f.attributs.items.push_back({"a", std::string(type_length, 'T'), Visibilite::PUBLIC});
  }
  return f;
}

FICHIER named(const char* nom, ENS_PARENTS parents = {}) {
  return sized(nom, std::move(parents), 0, 6);
}

// Lays the records out both ways, checks that the two agree and returns the
// fast one.
SVG_CREATOR lay_out(ENS_FICHIERS fichiers, const LayoutOptions& options = {}) {
  SVG_CREATOR fast;
  fast.fichiers = std::move(fichiers);
  consolide_fichiers(fast.fichiers);
  SVG_CREATOR slow;
  slow.fichiers = fast.fichiers;
  dispose_rectangles(fast, options);
  dispose_rectangles_reference(slow, options);
  EXPECT_EQ(dump_layout(fast), dump_layout(slow));
  return fast;
}

// "name x y" per box in placement order, then the voisins of each box by
// prototype name.
std::string positions(const SVG_CREATOR& c) {
  std::string out;
  for (const FORME_RECTANGLE* b : c.rectangles) {
    out += b->fichier->nom + " " + std::to_string(b->x) + " " + std::to_string(b->y) + " <";
    for (const FORME_RECTANGLE* v : b->voisins) out += " " + v->fichier->nom;
    out += " >;";
  }
  return out;
}

TEST(DisposeRectangles, ReleasedSlotItemsLeaveTheLayoutAndTheBoxTexts) {
  for (const LayoutMode mode : {LayoutMode::kExact, LayoutMode::kPacked}) {
    SVG_CREATOR kept;
    kept.fichiers = forest_model(300, 5, false);
    consolide_fichiers(kept.fichiers);
    SVG_CREATOR released;
    released.fichiers = kept.fichiers;
    dispose_rectangles(kept, {mode});
    LayoutOptions options{mode};
    options.release_slot_items = true;
    dispose_rectangles(released, options);
    EXPECT_EQ(dump_layout(released), dump_layout(kept));
    size_t slots = 0;
    for (const FICHIER& f : kept.fichiers) {
      slots += f.methodes.items.size() + f.attributs.items.size();
    }
    EXPECT_GT(slots, 300u);
    for (const FICHIER& f : released.fichiers) {
      EXPECT_TRUE(f.methodes.items.empty() && f.attributs.items.empty()) << f.nom;
    }
  }
}

// The walk's form: texts built and slot records freed before the layout.
TEST(DisposeRectangles, TextsBuiltBeforeGiveTheSameLayout) {
  for (const LayoutMode mode : {LayoutMode::kExact, LayoutMode::kPacked}) {
    SVG_CREATOR kept;
    kept.fichiers = forest_model(300, 5, false);
    consolide_fichiers(kept.fichiers);
    SVG_CREATOR built;
    built.fichiers = kept.fichiers;
    for (FICHIER& f : built.fichiers) {
      build_box_text(f);
      release_slot_items(f);
    }
    dispose_rectangles(kept, {mode});
    LayoutOptions options{mode};
    options.texts_built = true;
    dispose_rectangles(built, options);
    EXPECT_EQ(dump_layout(built), dump_layout(kept));
  }
}

TEST(DisposeRectangles, EmptyModelPlacesNothing) {
  const SVG_CREATOR c = lay_out({});
  EXPECT_TRUE(c.rectangles.empty());
  EXPECT_EQ(c.y_courant, 10);
}

TEST(DisposeRectangles, PrototypesWithoutParentsShareTheFirstCursorRow) {
  const SVG_CREATOR c =
      lay_out({sized("A", {}, 10, 7), sized("B", {}, 20, 7), sized("C", {}, 5, 7)});
  EXPECT_EQ(positions(c), "A 10 10 < >;B 100 10 < >;C 260 10 < >;");
  EXPECT_EQ(c.x_courant, 10);
  EXPECT_EQ(c.y_courant, 10 + 12 * 7 + 60);
}

TEST(PlaceRectangle, AdvancesTheCursorPastEachCursorBox) {
  SVG_CREATOR c;
  c.fichiers = {sized("A", {}, 10, 7), sized("B", {}, 20, 7), sized("C", {}, 5, 7)};
  const ParentGraph graph = index_parents(c.fichiers);
  Placement placement(c, graph, 64, 64, LayoutMode::kExact, kMoveBound);
  for (uint32_t i = 0; i < 3; ++i) {
    placement.place_rectangle(i, cree_rectangle(c.fichiers[i]), false);
  }
  placement.finish();
  EXPECT_EQ(c.x_courant, 315);
  EXPECT_EQ(positions(c), "A 10 10 < >;B 100 10 < >;C 260 10 < >;");
}

TEST(DisposeRectangles, ChildGoesBelowItsLowestParentAtTheirMeanX) {
  // Parents at x 10 and 121, bottoms 94 and 130: 131 / 2 rounds down.
  const SVG_CREATOR c =
      lay_out({sized("P", {}, 13, 7), sized("Q", {}, 4, 10), sized("K", {"Q", "P"}, 4, 7)});
  EXPECT_EQ(positions(c), "P 10 10 < >;Q 121 10 < >;K 65 190 < P Q >;");
}

TEST(DisposeRectangles, LaterChildKeepsTheParentsXAndPushesItsSibling) {
  const SVG_CREATOR c =
      lay_out({sized("P", {}, 10, 7), sized("K", {"P"}, 6, 7), sized("L", {"P"}, 8, 7)});
  EXPECT_EQ(positions(c), "P 10 10 < >;K 86 154 < P >;L 10 154 < P >;");
}

TEST(DisposeRectangles, PassesFollowTheListOrder) {
  // C below B below A, listed C, B, A: one pass each, and the cursor row
  // moves down after each although only the first one holds a box.
  const SVG_CREATOR c = lay_out({named("C", {"B"}), named("B", {"A"}), sized("A", {}, 2, 9)});
  EXPECT_EQ(positions(c), "A 10 10 < >;B 10 178 < A >;C 10 310 < B >;");
  EXPECT_EQ(c.y_courant, 10 + 3 * (12 * 9 + 60));
}

TEST(DisposeRectangles, CycleRuleBoxesGoToTheCursorAndAreLinkedAgain) {
  EXPECT_EQ(positions(lay_out({named("S", {"S"})})), "S 10 10 < S >;");
  // B is linked to A when placed and again at the end of the pass.
  EXPECT_EQ(positions(lay_out({named("A", {"B"}), named("B", {"A"})})),
            "A 10 10 < B >;B 44 10 < A A >;");
  // X stops waiting for Y but waits for P; it is linked to P when placed,
  // then to every parent placed by the end of the pass.
  EXPECT_EQ(positions(lay_out({named("P"), named("X", {"Y", "P"}), named("Y", {"X"})})),
            "P 10 10 < >;X 44 10 < P P Y >;Y 78 10 < X X >;");
}

TEST(DisposeRectangles, CycleTheRuleCannotBreakIsPlacedAfterAnEmptyPass) {
  // A waits for B and B for A through their second parents, and Z waits for
  // A. The second pass places nothing and leaves the cursor row; the third
  // places all three in it by the cycle rule.
  const SVG_CREATOR c = lay_out(
      {named("A", {"X", "B"}), named("B", {"Y", "A"}), named("X"), named("Y"), named("Z", {"A"})});
  EXPECT_EQ(positions(c),
            "X 10 10 < >;Y 44 10 < >;A 10 142 < X X B >;B 44 142 < Y A Y A >;Z 78 142 < A A >;");
  EXPECT_EQ(c.y_courant, 10 + 2 * (72 + 60));
}

// Compares everything the later stages read.
void expect_same_layout(const ENS_FICHIERS& model, MoveBound bound, const std::string& label) {
  SVG_CREATOR fast;
  fast.fichiers = model;
  consolide_fichiers(fast.fichiers);
  SVG_CREATOR slow;
  slow.fichiers = fast.fichiers;
  dispose_rectangles(fast, {LayoutMode::kExact, bound});
  dispose_rectangles_reference(slow, {LayoutMode::kExact, bound});
  const std::string a = dump_layout(fast);
  const std::string b = dump_layout(slow);
  if (a == b) return;
  size_t line = 0;
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  ADD_FAILURE() << label << ": layouts differ from line " << line << "\nfast:\n"
                << a.substr(0, 3000) << "\nstep by step:\n"
                << b.substr(0, 3000);
}

TEST(DisposeRectangles, AgreesWithTheStepByStepFormOnRandomModels) {
  std::mt19937 rng(4);
  for (int round = 0; round < 3000; ++round) {
    const ENS_FICHIERS model = random_model(rng, 6 + round % 40);
    // Small bounds as well, so that undone placements are compared too.
    // (The straightforward form scans the whole list for every push.)
    const MoveBound bound =
        round % 3 == 0 ? MoveBound{1 + round % 50, round % 2} : MoveBound{5000, 0};
    expect_same_layout(model, bound, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// Small trees, chains and fans with many pushes each.
TEST(DisposeRectangles, AgreesWithTheStepByStepFormOnGeneratedShapes) {
  std::mt19937 rng(8);
  auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 600; ++round) {
    const uint32_t seed = static_cast<uint32_t>(rng());
    ENS_FICHIERS model;
    switch (round % 4) {
      case 0:
        model = forest_model(draw(5, 100), seed, false);
        break;
      case 1:
        model = forest_model(draw(5, 100), seed, true);
        break;
      case 2:
        model = fan_model(draw(2, 50), seed);
        break;
      default:
        model = chain_model(draw(2, 30), seed, true);
        break;
    }
    const MoveBound bound =
        round % 3 == 0 ? MoveBound{draw(1, 400), draw(0, 3)} : MoveBound{5000, 0};
    expect_same_layout(model, bound, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

TEST(DisposeRectangles, AgreesWithTheStepByStepFormOnLargerShapes) {
  expect_same_layout(forest_model(400, 1, false), MoveBound{20000, 0}, "forest in random order");
  expect_same_layout(forest_model(400, 2, true), MoveBound{20000, 0}, "forest by family");
  expect_same_layout(chain_model(100, 3, true), MoveBound{20000, 0}, "shuffled chain");
  expect_same_layout(self_parent_model(200, 4), MoveBound{20000, 0}, "self-parents");
  expect_same_layout(fan_model(150, 5), MoveBound{20000, 0}, "fan");
}

SVG_CREATOR lay_out_packed(ENS_FICHIERS fichiers) {
  return lay_out(std::move(fichiers), {LayoutMode::kPacked});
}

TEST(PackedLayout, HandCheckedPositions) {
  const struct {
    const char* label;
    ENS_FICHIERS model;
    const char* positions;
  } cases[] = {
      // The later child is taken first and keeps the parent's x; the earlier
      // one goes 20 pixels right of it, as the pushes would put it.
      {"fan",
       {sized("P", {}, 10, 7), sized("K", {"P"}, 6, 7), sized("L", {"P"}, 8, 7)},
       "P 10 10 < >;K 86 154 < P >;L 10 154 < P >;"},
      // The mean of the parents' x, rounded down.
      {"two parents",
       {sized("P", {}, 13, 7), sized("Q", {}, 4, 10), sized("K", {"Q", "P"}, 4, 7)},
       "P 10 10 < >;Q 121 10 < >;K 65 190 < P Q >;"},
      // Boxes placed by the cycle rule keep the cursor's x.
      {"cycle", {named("A", {"B"}), named("B", {"A"})}, "A 10 10 < B >;B 44 10 < A A >;"},
      // C, below P, reaches down past the top of the tall box T: it moves
      // right of T (T's right edge 128 + 20); the pushes would move T.
      {"tall box beside the next generation",
       {sized("P", {}, 10, 7), sized("T", {}, 4, 20), sized("C", {"P"}, 20, 7)},
       "P 10 10 < >;T 100 10 < >;C 148 154 < P >;"},
      // The 0-wide box of an empty prototype, taken after the box at its
      // right (x 30, 14 pixels wide), cannot stay where its zone meets that
      // box's x: it goes one pixel past the other's zone (44 + 21).
      {"zero-width box", {FICHIER{}, sized("R", {}, 2, 6)}, " 65 10 < >;R 30 10 < >;"},
  };
  for (const auto& c : cases) {
    const SVG_CREATOR laid_out = lay_out_packed(c.model);
    EXPECT_EQ(positions(laid_out), c.positions) << c.label;
    EXPECT_EQ(pairs_in_conflict(laid_out), 0) << c.label;
  }
  // The pushes move T instead.
  EXPECT_EQ(
      positions(lay_out({sized("P", {}, 10, 7), sized("T", {}, 4, 20), sized("C", {"P"}, 20, 7)})),
      "P 10 10 < >;T 170 10 < >;C 10 154 < P >;");
}

TEST(PackedLayout, AgreesWithTheStraightforwardSweepAndLeavesNoConflict) {
  std::mt19937 rng(12);
  auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2000; ++round) {
    const uint32_t seed = static_cast<uint32_t>(rng());
    ENS_FICHIERS model;
    switch (round % 5) {
      case 0:
      case 1:
        model = random_model(rng, 6 + round % 40);
        break;
      case 2:
        model = forest_model(draw(5, 150), seed, round % 2 == 0);
        break;
      case 3:
        model = fan_model(draw(2, 60), seed);
        break;
      default:
        model = chain_model(draw(2, 30), seed, true);
        break;
    }
    const SVG_CREATOR laid_out = lay_out_packed(model);
    ASSERT_EQ(pairs_in_conflict(laid_out), 0) << "round " << round;
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace protodiag
