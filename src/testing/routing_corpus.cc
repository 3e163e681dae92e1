#include "testing/routing_corpus.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

// A box named after its place in the listing: "P1", "P2", ...
FORME_RECTANGLE& add_box(BoxDiagram& g, int64_t x, int64_t y, int64_t largeur, int64_t hauteur) {
  std::string nom = std::to_string(g.fichiers.size() + 1);
  nom.insert(0, 1, 'P');  // not "P" + ...: g++ 12 warns falsely there
  return g.add(x, y, largeur, hauteur, std::move(nom));
}

void place_boxes(Shape shape, int count, Random& random, BoxDiagram& g) {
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

void link_parents(Shape shape, Random& random, BoxDiagram& g) {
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

}  // namespace

void generate(Shape shape, uint64_t seed, int count, BoxDiagram& g) {
  Random random{seed * 7919 + static_cast<uint64_t>(shape)};
  place_boxes(shape, count, random, g);
  link_parents(shape, random, g);
}

// A layered diagram like the layout makes: roots side by side in a first row,
// every later row 60 pixels under the one above, children near the mean x of
// their parents and pushed apart; one child in twenty also has a parent far
// away, whose arrow crosses many rows.
void generate_layered(int count, BoxDiagram& g) {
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

}  // namespace protodiag
