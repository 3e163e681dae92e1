// The indexed routing and the buffered writer against the straightforward
// forms, on generated layouts: whole document bytes and final counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "svg/collision_reference.h"
#include "svg/ecrire_svg.h"
#include "testing/box_diagram.h"
#include "testing/memory_file_system.h"

namespace protodiag {
namespace {

// splitmix64: the same numbers on every platform.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int64_t below(int64_t n) { return static_cast<int64_t>(next() % static_cast<uint64_t>(n)); }
  int64_t between(int64_t low, int64_t high) { return low + below(high - low + 1); }
  bool one_in(int64_t n) { return below(n) == 0; }
};

enum class Shape { kScattered, kOverlapping, kPageEdge, kRows, kRepeated, kStrip };

using Generated = BoxDiagram;

// A box named after its place in the listing: "P1", "P2", ...
FORME_RECTANGLE& add_box(Generated& g, int64_t x, int64_t y, int64_t largeur, int64_t hauteur) {
  std::string nom = std::to_string(g.fichiers.size() + 1);
  nom.insert(0, 1, 'P');  // not "P" + ...: g++ 12 warns falsely there
  return g.add(x, y, largeur, hauteur, std::move(nom));
}

void place_boxes(Shape shape, int count, Random& random, Generated& g) {
  switch (shape) {
    case Shape::kScattered:
      for (int i = 0; i < count; ++i) {
        add_box(g, random.below(1500), random.below(1500), random.between(0, 30),
                random.between(6, 14));
      }
      return;
    case Shape::kOverlapping:
      for (int i = 0; i < count; ++i) {
        add_box(g, random.below(400), random.below(400), random.between(2, 40),
                random.between(6, 20));
      }
      return;
    case Shape::kPageEdge:
      for (int i = 0; i < count; ++i) {
        int64_t x = random.one_in(3) ? 0 : random.between(-60, 40);
        add_box(g, x, random.below(900), random.between(0, 20), random.between(6, 12));
      }
      return;
    case Shape::kRows: {
      int64_t x = 10, y = 10;
      for (int i = 0; i < count; ++i) {
        if (random.one_in(8)) x = 10, y += 12 * 10 + 60;
        const int64_t largeur = random.between(4, 24);
        add_box(g, x, y + random.between(0, 2) * 12, largeur, random.between(6, 10));
        x += 7 * largeur + random.between(0, 30);
      }
      return;
    }
    case Shape::kStrip:
      // A wide strip like the packed layout's: most boxes hang from the top
      // row and are short, a few are tall, so long shallow arrows pass under
      // many boxes before one turns them; some boxes listed twice, so that
      // two boxes turn a segment at the same distance.
      for (int i = 0; i < count; ++i) {
        const int64_t hauteur = random.one_in(6) ? random.between(14, 24) : random.between(3, 12);
        add_box(g, 10 + random.below(12000), 10 + random.below(3) * 6, random.between(2, 20),
                hauteur);
      }
      for (int i = 0; i < count / 6; ++i) {
        g.creator.rectangles.push_back(g.creator.rectangles[random.below(count)]);
      }
      return;
    case Shape::kRepeated:
      for (int i = 0; i < count; ++i) {
        add_box(g, random.below(600), random.below(600), random.between(2, 20),
                random.between(6, 10));
      }
      // Some boxes listed twice or three times.
      for (int i = 0; i < count / 4; ++i) {
        g.creator.rectangles.push_back(g.creator.rectangles[random.below(count)]);
      }
      return;
  }
}

void link_parents(Shape shape, Random& random, Generated& g) {
  const size_t n = g.creator.boxes.size();
  for (size_t i = 0; i < n; ++i) {
    FORME_RECTANGLE& box = g.creator.boxes[i];
    const int64_t parents = random.between(0, shape == Shape::kRepeated ? 4 : 2);
    for (int64_t k = 0; k < parents; ++k) {
      FORME_RECTANGLE* parent = &g.creator.boxes[random.below(static_cast<int64_t>(n))];
      if (shape == Shape::kRepeated && !box.voisins.empty() && random.one_in(2)) {
        parent = box.voisins.back();  // the same parent again
      }
      box.voisins.push_back(parent);
    }
  }
}

void generate(Shape shape, uint64_t seed, int count, Generated& g) {
  Random random{seed * 7919 + static_cast<uint64_t>(shape)};
  place_boxes(shape, count, random, g);
  link_parents(shape, random, g);
}

// A layered diagram like the layout makes: roots side by side in a first row,
// every later row 60 pixels under the one above, children near the mean x of
// their parents and pushed apart; one child in twenty also has a parent far
// away, whose arrow crosses many rows.
void generate_layered(int count, Generated& g) {
  Random random{20000};
  const int rows = 10;
  const int per_row = count / rows;
  std::vector<FORME_RECTANGLE*> previous, current;
  int64_t y = 10;
  for (int row = 0; row < rows; ++row) {
    current.clear();
    int64_t next_free = 10;
    int64_t bottom = y;
    for (int i = 0; i < per_row; ++i) {
      const int64_t largeur = random.between(6, 30);
      const int64_t hauteur = 6 + random.below(9);
      int64_t x = next_free;
      std::vector<FORME_RECTANGLE*> parents;
      if (row > 0) {
        const int64_t near =
            static_cast<int64_t>(i) * static_cast<int64_t>(previous.size()) / per_row;
        const int64_t count_parents = random.one_in(5) ? 2 : 1;
        int64_t mean = 0;
        for (int64_t k = 0; k < count_parents; ++k) {
          const int64_t index = std::clamp<int64_t>(near + random.between(-3, 3), 0,
                                                    static_cast<int64_t>(previous.size()) - 1);
          parents.push_back(previous[static_cast<size_t>(index)]);
          mean += parents.back()->x;
        }
        x = std::max(next_free, mean / count_parents);
        if (random.one_in(20)) {
          parents.push_back(&g.creator.boxes[static_cast<size_t>(
              random.below(static_cast<int64_t>(g.creator.boxes.size())))]);
        }
      }
      FORME_RECTANGLE& box = add_box(g, x, y, largeur, hauteur);
      box.voisins = parents;
      next_free = x + 7 * largeur + 10;
      bottom = std::max(bottom, bottom_edge(box));
      current.push_back(&box);
    }
    previous = current;
    y = bottom + 60;
  }
}

TEST(RoutingDifferential, IndexedRoutingWritesTheReferenceDocument) {
  // Fewer of the shapes whose arrows mostly run into the bounds: they are
  // the slow ones.
  const struct {
    Shape shape;
    uint64_t seeds;
  } corpus[] = {{Shape::kScattered, 16}, {Shape::kOverlapping, 8}, {Shape::kPageEdge, 16},
                {Shape::kRows, 32},      {Shape::kRepeated, 8},    {Shape::kStrip, 24}};
  DocumentTrace total;
  int documents = 0;
  for (const auto [shape, seeds] : corpus) {
    DocumentTrace shape_total;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      const int count = 8 + static_cast<int>(seed * 37 % 50);
      Generated fast, slow;
      generate(shape, seed, count, fast);
      generate(shape, seed, count, slow);

      fast.creator.chemin = "d.svg";
      MemoryFileSystem fs;
      ASSERT_TRUE(ecrire_svg(fast.creator, fs).is_ok());
      const std::string expected = document_reference(slow.creator, &shape_total);
      ASSERT_EQ(fs.written("d.svg"), expected)
          << "shape " << static_cast<int>(shape) << " seed " << seed;
      for (size_t i = 0; i < fast.creator.boxes.size(); ++i) {
        ASSERT_EQ(fast.creator.boxes[i].marge_x, slow.creator.boxes[i].marge_x) << i;
        ASSERT_EQ(fast.creator.boxes[i].marge_y, slow.creator.boxes[i].marge_y) << i;
      }
      ++documents;
    }
    std::printf("shape %d: %d arrows, %d bent, %d cut by depth, %d by calls\n",
                static_cast<int>(shape), shape_total.arrows, shape_total.detoured,
                shape_total.depth_cuts, shape_total.calls_cuts);
    total.arrows += shape_total.arrows;
    total.detoured += shape_total.detoured;
    total.depth_cuts += shape_total.depth_cuts;
    total.calls_cuts += shape_total.calls_cuts;
  }
  // Layered diagrams of some hundred boxes: long candidate lists.
  for (int count : {250, 500}) {
    Generated fast, slow;
    generate_layered(count, fast);
    generate_layered(count, slow);
    fast.creator.chemin = "d.svg";
    MemoryFileSystem fs;
    ASSERT_TRUE(ecrire_svg(fast.creator, fs).is_ok());
    ASSERT_EQ(fs.written("d.svg"), document_reference(slow.creator, &total)) << count;
    for (size_t i = 0; i < fast.creator.boxes.size(); ++i) {
      ASSERT_EQ(fast.creator.boxes[i].marge_x, slow.creator.boxes[i].marge_x) << i;
      ASSERT_EQ(fast.creator.boxes[i].marge_y, slow.creator.boxes[i].marge_y) << i;
    }
  }
  // The corpus must reach both bounds of the routing, or it proves little.
  EXPECT_GT(total.arrows, 3000);
  EXPECT_GT(total.depth_cuts, 0);
  EXPECT_GT(total.calls_cuts, 0);
  std::printf("%d documents, %d arrows\n", documents, total.arrows);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Timing by hand: --gtest_also_run_disabled_tests --gtest_filter=*Layered*
// Writes a layered diagram of 20,000 boxes with the indexed writer (to memory
// and to a file), then a smaller one with both writers to compare them.
void time_layered(int count, bool with_reference) {
  Generated fast;
  generate_layered(count, fast);
  size_t arrows = 0;
  for (const FORME_RECTANGLE* box : fast.creator.rectangles) arrows += box->voisins.size();

  MemoryFileSystem fs;
  fast.creator.chemin = "big.svg";
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(ecrire_svg(fast.creator, fs).is_ok());
  std::printf("%zu boxes, %zu arrows, %zu bytes: indexed writer %.3f s\n",
              fast.creator.rectangles.size(), arrows, fs.written("big.svg").size(),
              seconds_since(start));

  Generated real;
  generate_layered(count, real);
  real.creator.chemin = "/tmp/protodiag_layered.svg";
  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(ecrire_svg(real.creator, real_file_system()).is_ok());
  std::printf("  to a real file: %.3f s\n", seconds_since(start));
  std::remove(real.creator.chemin.c_str());
  std::fflush(stdout);
  if (!with_reference) return;

  Generated slow;
  generate_layered(count, slow);
  DocumentTrace trace;
  start = std::chrono::steady_clock::now();
  const std::string expected = document_reference(slow.creator, &trace);
  std::printf("  reference: %.3f s; %d arrows bent, %d cut by depth, %d by calls\n",
              seconds_since(start), trace.detoured, trace.depth_cuts, trace.calls_cuts);
  EXPECT_EQ(fs.written("big.svg"), expected);
}

TEST(RoutingDifferential, DISABLED_LayeredDiagramTimes) {
  time_layered(20000, false);
  time_layered(2000, true);
  time_layered(5000, true);
}

}  // namespace
}  // namespace protodiag
