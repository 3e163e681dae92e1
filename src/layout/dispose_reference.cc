#include "layout/dispose_reference.h"

#include <algorithm>
#include <vector>

#include "layout/apart.h"
#include "layout/cree_rectangle.h"
#include "layout/placement.h"

namespace protodiag {
namespace {

bool contains(const ENS_PARENTS& names, const STRING& nom) {
  return std::find(names.begin(), names.end(), nom) != names.end();
}

bool is_placed(const SVG_CREATOR& creator, const STRING& nom) {
  for (const FORME_RECTANGLE* r : creator.rectangles) {
    if (r->fichier->nom == nom) return true;
  }
  return false;
}

// Returns true when the whole walk must end.
bool walk(const ENS_FICHIERS& fichiers, const FICHIER& current, const FICHIER& start,
          ENS_PARENTS& visited) {
  for (const STRING& p : current.parents) {
    for (const FICHIER& g : fichiers) {
      if (g.nom != p) continue;
      // Ends the search for this parent only. Without it, a cycle that does not pass through start
      // would recurse for ever.
      if (contains(visited, g.nom)) break;
      visited.push_back(g.nom);
      if (g.nom == start.nom) return true;
      if (walk(fichiers, g, start, visited)) return true;
      if (visited.back() == start.nom) return true;
    }
  }
  return false;
}

bool extents_meet(const FORME_RECTANGLE& a, const FORME_RECTANGLE& b) {
  return !(b.y > bottom_edge(a) || a.y > bottom_edge(b));
}

// The three cases of the pushes, with a as the box whose zone is tested.
bool in_conflict(const FORME_RECTANGLE& a, const FORME_RECTANGLE& b) {
  const int64_t la = a.x - 20;
  const int64_t ra = right_edge(a) + 20;
  const int64_t rb = right_edge(b);
  return (la <= b.x && b.x < ra) || (la < rb && rb <= ra) || (b.x <= la && rb >= ra);
}

bool apart(const FORME_RECTANGLE& a, const FORME_RECTANGLE& b) {
  return !in_conflict(a, b) && !in_conflict(b, a);
}

// Moves a right over every box of `others` beside it that it is not apart
// from, to that box's right edge + 20, or + 21 where + 20 is not apart
// either, until it is apart from all of them. Beyond + 21 no box is ever in
// conflict, so a only moves right and never past a place where it would be
// apart from every box.
void move_right_until_apart(FORME_RECTANGLE& a, const ENS_RECTANGLES& others) {
  // A move can land the box on one this scan has already passed, so scanning repeats until a full
  // round moves nothing.
  bool moved = true;
  while (moved) {
    moved = false;
    for (const FORME_RECTANGLE* b : others) {
      if (b == &a || !extents_meet(a, *b) || apart(a, *b)) continue;
      a.x = right_edge(*b) + 20;
      if (!apart(a, *b)) a.x += 1;
      moved = true;
    }
  }
}

// The packed layout's sweep, every box taken before scanned for each box.
void pack_reference(const ENS_RECTANGLES& rectangles, const std::vector<bool>& at_cursor) {
  std::vector<size_t> order(rectangles.size());
  for (size_t r = 0; r < order.size(); ++r) order[r] = r;
  // A box below its parents has a greater y than each of them, so their x is final when the mean
  // is taken. On equal y the later placement goes first and has first claim on its x.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (rectangles[a]->y != rectangles[b]->y) return rectangles[a]->y < rectangles[b]->y;
    return a > b;
  });
  ENS_RECTANGLES taken;
  for (size_t r : order) {
    FORME_RECTANGLE& box = *rectangles[r];
    if (!at_cursor[r]) {
      int64_t sum = 0;
      for (const FORME_RECTANGLE* parent : box.voisins) sum += parent->x;
      box.x = sum / static_cast<int64_t>(box.fichier->parents.size());
    }
    move_right_until_apart(box, taken);
    taken.push_back(&box);
  }
}

bool take(MoveBudget& budget) {
  if (budget.used == budget.limit) return false;
  ++budget.used;
  return true;
}

}  // namespace

void get_morts_vivants(const ENS_FICHIERS& fichiers, const FICHIER& current, const FICHIER& start,
                       ENS_PARENTS& visited) {
  walk(fichiers, current, start, visited);
}

bool ajuste_coord_reference(FORME_RECTANGLE& a, const ENS_RECTANGLES& list, MoveBudget& budget) {
  // The recursive rule, each pending call a frame: the box it adjusts and
  // the next position of the list it tries. A frame whose box pushes another
  // goes on with the position after it once the pushed box's call is done.
  struct Call {
    FORME_RECTANGLE* box;
    size_t next;
  };
  std::vector<Call> calls{{&a, 0}};
  while (!calls.empty()) {
    if (calls.back().next == list.size()) {
      calls.pop_back();
      continue;
    }
    FORME_RECTANGLE& c = *calls.back().box;
    FORME_RECTANGLE& b = *list[calls.back().next++];
    if (b.y > bottom_edge(c) || c.y > bottom_edge(b)) continue;
    if (b.fichier->nom == c.fichier->nom) continue;
    const int64_t la = c.x - 20;
    const int64_t ra = right_edge(c) + 20;
    const int64_t rb = right_edge(b);
    FORME_RECTANGLE* moved = &b;
    // The first and the last case make the same move; they stay apart, in the
    // order the cases are tried.
    if (la <= b.x && b.x < ra) {  // NOLINT(bugprone-branch-clone)
      if (!take(budget)) return false;
      b.x = ra;
    } else if (la < rb && rb <= ra) {
      const int64_t d = rb - la;
      if (!take(budget)) return false;
      if (b.x - d >= 0) {
        b.x -= d;
      } else {
        c.x += d;
        moved = &c;
      }
    } else if (b.x <= la && rb >= ra) {
      if (!take(budget)) return false;
      b.x = ra;
    } else {
      continue;
    }
    calls.push_back({moved, 0});
  }
  return true;
}

bool adjust_placed_reference(FORME_RECTANGLE& a, const ENS_RECTANGLES& list, MoveBound bound) {
  // Running out of budget leaves boxes half moved, so every x, a's included, is kept for
  // restoring; the pushes change no other field.
  std::vector<int64_t> before;
  before.reserve(list.size());
  for (const FORME_RECTANGLE* b : list) before.push_back(b->x);
  MoveBudget budget{bound.for_boxes(list.size())};
  if (ajuste_coord_reference(a, list, budget)) return true;
  for (size_t i = 0; i < list.size(); ++i) list[i]->x = before[i];
  move_right_until_apart(a, list);
  return false;
}

void place_rectangle_reference(SVG_CREATOR& creator, FORME_RECTANGLE& box, bool cycle,
                               const LayoutOptions& options) {
  const ENS_PARENTS& parents = box.fichier->parents;
  int64_t sum = 0;
  int64_t lowest = 0;
  for (FORME_RECTANGLE* q : creator.rectangles) {
    if (!contains(parents, q->fichier->nom)) continue;
    ajout_coord(box, *q);
    lowest = std::max(lowest, bottom_edge(*q));
    sum += q->x;
  }
  const int64_t n = static_cast<int64_t>(parents.size());
  if (cycle || n == 0) {
    box.x = creator.x_courant;
    box.y = creator.y_courant;
    // The next box starts 20 pixels past this one: x 10 and 10 characters give 10 + 70 + 20 = 100.
    creator.x_courant += 7 * box.largeur + 20;
  } else {
    // Parents at x 10 and 121 with bottoms 94 and 130 give x 131 / 2 = 65 and y 190.
    box.x = sum / n;
    box.y = lowest + 60;
  }
  creator.rectangles.push_back(&box);
  if (options.mode == LayoutMode::kExact) {
    adjust_placed_reference(box, creator.rectangles, options.bound);
  }
}

void dispose_rectangles_reference(SVG_CREATOR& creator, const LayoutOptions& options) {
  bool forced = false;          // the previous pass placed nothing
  std::vector<bool> at_cursor;  // by rank
  // Names must be unique: a second prototype of the same name would count as placed without
  // getting a box, and the loop would not end.
  while (creator.rectangles.size() < creator.fichiers.size()) {
    int64_t pass_height = 0;
    ENS_RECTANGLES cycle_list;
    const size_t placed_before = creator.rectangles.size();
    for (FICHIER& f : creator.fichiers) {
      FORME_RECTANGLE box = cree_rectangle(f);
      // Taken before the placed check, so boxes from earlier passes count too and every pass has
      // the same height: 9 lines at most give a step of 108 + 60.
      pass_height = std::max(pass_height, 12 * box.hauteur);
      if (is_placed(creator, f.nom)) continue;
      bool cycle = forced;
      if (!forced) {
        ENS_PARENTS work = f.parents;
        ENS_PARENTS visited;
        get_morts_vivants(creator.fichiers, f, f, visited);
        if (contains(visited, f.nom)) {
          // The walk starts from f with visited empty, so its first entry is a parent of f. Only
          // this copy loses it; f.parents stays whole for the links.
          work.erase(std::find(work.begin(), work.end(), visited.front()));
          cycle = true;
        }
        bool waits = false;
        for (const STRING& p : work) {
          if (!is_placed(creator, p)) waits = true;
        }
        if (waits) continue;
      }
      FORME_RECTANGLE& placed = creator.boxes.emplace_back(box);
      place_rectangle_reference(creator, placed, cycle, options);
      // Appended in step with creator.rectangles, because the sweep looks both up by the same
      // rank.
      at_cursor.push_back(cycle || f.parents.empty());
      if (cycle) cycle_list.push_back(&placed);
    }
    // Links cycle boxes to parents placed after them in this pass. Parents already linked at
    // placement are linked a second time, as in "A A" for a cycle of two.
    for (FORME_RECTANGLE* r : cycle_list) {
      for (FORME_RECTANGLE* p : creator.rectangles) {
        if (contains(r->fichier->parents, p->fichier->nom)) ajout_coord(*r, *p);
      }
    }
    forced = creator.rectangles.size() == placed_before;
    // The forced pass that follows thus uses the row the empty pass left free, and it places
    // everything still waiting.
    if (forced) continue;  // neither cursor moves
    creator.x_courant = 10;
    creator.y_courant += pass_height + 60;
  }
  if (options.mode == LayoutMode::kPacked) pack_reference(creator.rectangles, at_cursor);
}

int pairs_in_conflict(const SVG_CREATOR& c) {
  int pairs = 0;
  for (size_t i = 0; i < c.rectangles.size(); ++i) {
    for (size_t j = i + 1; j < c.rectangles.size(); ++j) {
      const FORME_RECTANGLE& a = *c.rectangles[i];
      const FORME_RECTANGLE& b = *c.rectangles[j];
      // Built so that the BoxGeometry forms of the tests are used, not the ones defined above.
      const BoxGeometry ga{a.x, kPixelsPerChar * a.largeur, a.y, bottom_edge(a)};
      const BoxGeometry gb{b.x, kPixelsPerChar * b.largeur, b.y, bottom_edge(b)};
      pairs += extents_meet(ga, gb) && !apart(ga, gb);
    }
  }
  return pairs;
}

}  // namespace protodiag
