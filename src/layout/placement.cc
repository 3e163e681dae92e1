#include "layout/placement.h"

#include <algorithm>

namespace protodiag {

void ajout_coord(FORME_RECTANGLE& box, FORME_RECTANGLE& other) { box.voisins.push_back(&other); }

int64_t ajuste_coord(PlacedIndex& index, uint32_t a, int64_t move_limit) {
  // One frame per pending call of the recursive rule: the box it adjusts and
  // the rank of the last box it looked at. The index skips the boxes of the
  // list that are not in conflict at the moment the loop would reach them;
  // nothing moves in between, so they would have been passed over.
  struct Frame {
    uint32_t box;
    uint32_t after;
  };
  std::vector<Frame> frames{{a, kNoBox}};
  int64_t moves = 0;
  while (!frames.empty()) {
    Frame& frame = frames.back();
    const uint32_t b = index.next_conflict(frame.box, frame.after);
    if (b == kNoBox) {
      frames.pop_back();
      continue;
    }
    frame.after = b;
    const BoxGeometry& box_a = index.box(frame.box);
    const BoxGeometry& box_b = index.box(b);
    uint32_t mover = b;
    int64_t x = box_a.right() + kZoneMargin;
    if (conflict_between(box_a, box_b) == Conflict::kEndsInside) {
      const int64_t d = box_b.right() - (box_a.x - kZoneMargin);
      if (box_b.x - d >= 0) {
        x = box_b.x - d;
      } else {
        mover = frame.box;
        x = box_a.x + d;
      }
    }
    if (moves == move_limit) break;
    ++moves;
    index.move(mover, x);
    frames.push_back({mover, kNoBox});  // may reallocate: frame is not used below
  }
  return moves;
}

Placement::Placement(SVG_CREATOR& creator, const ParentGraph& graph, int64_t cell_width,
                     int64_t band_height, int64_t move_limit)
    : creator_(creator),
      graph_(graph),
      index_(cell_width, band_height, graph.size()),
      move_limit_(move_limit),
      rank_of_(graph.size(), kNoBox) {}

const std::vector<uint32_t>& Placement::placed_parent_ranks(uint32_t position) {
  scratch_.clear();
  for (const uint32_t* p = graph_.begin(position); p != graph_.end(position); ++p) {
    if (rank_of_[*p] != kNoBox) scratch_.push_back(rank_of_[*p]);
  }
  std::sort(scratch_.begin(), scratch_.end());
  scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
  return scratch_;
}

uint32_t Placement::place_rectangle(uint32_t position, const FORME_RECTANGLE& box, bool cycle) {
  FORME_RECTANGLE& b = creator_.boxes.emplace_back(box);
  int64_t sum = 0;
  int64_t lowest = 0;
  for (uint32_t r : placed_parent_ranks(position)) {
    ajout_coord(b, *creator_.rectangles[r]);
    lowest = std::max(lowest, index_.box(r).bottom);
    sum += index_.box(r).x;
  }
  const int64_t n = graph_.end(position) - graph_.begin(position);
  if (cycle || n == 0) {
    b.x = creator_.x_courant;
    b.y = creator_.y_courant;
    creator_.x_courant += kPixelsPerChar * b.largeur + kZoneMargin;
  } else {
    // Every x is non-negative, so this division rounds down.
    b.x = sum / n;
    b.y = lowest + 60;
  }
  creator_.rectangles.push_back(&b);
  const uint32_t rank =
      index_.add({b.x, kPixelsPerChar * b.largeur, b.y, b.y + kPixelsPerLine * b.hauteur});
  rank_of_[position] = rank;
  position_of_.push_back(position);
  moves_ += ajuste_coord(index_, rank, move_limit_);
  return rank;
}

void Placement::link_placed_parents(uint32_t rank) {
  FORME_RECTANGLE& box = *creator_.rectangles[rank];
  for (uint32_t r : placed_parent_ranks(position_of_[rank])) {
    ajout_coord(box, *creator_.rectangles[r]);
  }
}

void Placement::sync_positions() {
  for (uint32_t r = 0; r < creator_.rectangles.size(); ++r) {
    creator_.rectangles[r]->x = index_.box(r).x;
  }
}

}  // namespace protodiag
