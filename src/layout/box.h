// Box records of the diagram. A FORME_RECTANGLE is one prototype's box: its
// position in pixels, its size in characters (7 px each) and text lines
// (12 px each), the boxes of its parents (the targets of its arrows) and the
// two clearance counters that the arrow routing steps.
//
// Geometry is held in 64-bit integers so that no input can overflow it; for
// every layout that fits in 32 bits the values are the same.
#ifndef PROTODIAG_LAYOUT_BOX_H_
#define PROTODIAG_LAYOUT_BOX_H_

#include <cstdint>
#include <deque>
#include <vector>

#include "model/model.h"

namespace protodiag {

inline constexpr int64_t kPixelsPerChar = 7;
inline constexpr int64_t kPixelsPerLine = 12;

// Lines of a box beyond its slot lines: the name band above the first
// separator, and the space around the attribute and method lists. The box
// drawing's offsets (name baseline 20, first separator 30, slot texts from 50
// and 75 below the attributes, second separator 55 below them) fill exactly
// these 6 * 12 pixels; change them together.
inline constexpr int64_t kFrameLines = 6;

// Vertical gap between a row and the next: below the cursor row of a pass,
// and between a box and its lowest parent.
inline constexpr int64_t kRowGap = 60;

struct FORME_RECTANGLE;
using ENS_RECTANGLES = std::vector<FORME_RECTANGLE*>;

struct FORME_RECTANGLE {
  FICHIER* fichier = nullptr;
  int64_t x = 0;
  int64_t y = 0;
  int64_t largeur = 0;     // characters
  int64_t hauteur = 0;     // text lines
  ENS_RECTANGLES voisins;  // parents' boxes, in the order they were linked
  int64_t marge_x = 10;    // clearance counter, left side
  int64_t marge_y = 10;    // clearance counter, right side
};

inline int64_t right_edge(const FORME_RECTANGLE& b) { return b.x + kPixelsPerChar * b.largeur; }
inline int64_t bottom_edge(const FORME_RECTANGLE& b) { return b.y + kPixelsPerLine * b.hauteur; }

// The whole diagram, one per run.
struct SVG_CREATOR {
  ENS_FICHIERS fichiers;      // consolidated prototypes, walk order
  ENS_RECTANGLES rectangles;  // placed boxes, placement order
  int64_t x_courant = 10;
  int64_t y_courant = 10;
  STRING chemin;  // output path
  // Owns every box; a deque keeps their addresses stable as it grows.
  std::deque<FORME_RECTANGLE> boxes;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_BOX_H_
