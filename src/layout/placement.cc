#include "layout/placement.h"

#include <algorithm>
#include <utility>

#include "layout/apart.h"

namespace protodiag {

void ajout_coord(FORME_RECTANGLE& box, FORME_RECTANGLE& other) { box.voisins.push_back(&other); }

namespace {

// With waves, whether the frame has ended: its list is spent, or its box
// has been pushed since it made the list (see PushStack::Frame).
bool frame_done(const PushStack::Frame& frame, const RankList& kept,
                const WaveScratch::Box* wave_boxes) {
  return frame.next_kept == kept.size() || wave_boxes[frame.box].pushed_at > frame.listed_at;
}

// Without waves, whether the frame's kept list is still complete.
bool list_complete(const PlacedIndex& index, const PushStack::Frame& frame, uint64_t irregular) {
  return frame.listed_at == irregular && index.x(frame.box) == frame.listed_x;
}

// The next box of the frame's kept list still in conflict with its box.
uint32_t next_kept_conflict(const PlacedIndex& index, PushStack::Frame& frame,
                            const RankList& kept) {
  while (frame.next_kept < kept.size()) {
    const uint32_t candidate = kept[frame.next_kept++];
    if (index.in_conflict(frame.box, candidate)) return candidate;
  }
  return kNoBox;
}

// The next box in conflict with the frame's box, from its kept list while
// that is still complete, else from the index; kNoBox when there is none.
// `now` is the count the frame's listed_at is set from.
template <bool kWaves>
uint32_t next_conflict(const PlacedIndex& index, uint64_t now, PushStack::Frame& frame,
                       RankList& kept, const WaveScratch::Box* wave_boxes) {
  if (frame.listed_x != PushStack::kNotListed) {
    if constexpr (kWaves) {
      if (frame_done(frame, kept, wave_boxes)) return kNoBox;
      return next_kept_conflict(index, frame, kept);
    }
    if (list_complete(index, frame, now)) return next_kept_conflict(index, frame, kept);
  }
  kept.truncate(frame.own_kept);
  index.conflicts_after(frame.box, frame.after, &kept);
  frame.listed_at = now;
  frame.listed_x = index.x(frame.box);
  frame.next_kept = frame.own_kept;
  if (frame.next_kept < kept.size()) return kept[frame.next_kept++];
  return kNoBox;
}

// Ends the frame on top: drops it and its list.
template <bool kWaves>
void pop_frame(std::vector<PushStack::Frame>& frames, RankList& kept,
               WaveScratch::Box* wave_boxes) {
  if constexpr (kWaves) --wave_boxes[frames.back().box].on_stack;
  kept.truncate(frames.back().own_kept);
  frames.pop_back();
}

// Pops the frames on top that would find no next conflict (their lists
// spent and still complete, or, with waves, their boxes pushed since), as
// the loop would one by one.
template <bool kWaves>
void drop_spent_frames(const PlacedIndex& index, uint64_t now,
                       std::vector<PushStack::Frame>& frames, RankList& kept,
                       WaveScratch::Box* wave_boxes) {
  while (!frames.empty()) {
    const PushStack::Frame& frame = frames.back();
    if constexpr (kWaves) {
      if (!frame_done(frame, kept, wave_boxes)) return;
    } else if (frame.next_kept != kept.size() || !list_complete(index, frame, now)) {
      return;
    }
    pop_frame<kWaves>(frames, kept, wave_boxes);
  }
}

// Whether one of the boxes [begin, end) is being adjusted: a wave from the
// box whose list they are would give up at once (see wave.h). Most pushes
// that waves leave to the rule are such, in the cascades that bounce off
// the left edge back through the boxes that pushed towards it.
bool meets_stack(const uint32_t* begin, const uint32_t* end, const WaveScratch::Box* wave_boxes) {
  bool met = false;
  for (const uint32_t* y = begin; y != end; ++y) met |= wave_boxes[*y].on_stack != 0;
  return met;
}

// A cascade that the rule makes where a wave gave up or is measured: no
// wave is tried inside it. Its frame is the depth-th.
struct Quiet {
  size_t depth = 0;  // 0: none
  bool measured = false;
  int64_t moves_before = 0;
  int64_t wave_boxes = 0;  // the boxes the wave would have moved

  // Call when the frames are down to `depth_now`.
  void ended_at(size_t depth_now, int64_t moves_now, WavePace& pace) {
    if (depth_now >= depth) return;
    if (measured) pace.measured(moves_now - moves_before, wave_boxes);
    depth = 0;
  }
};

// Tries a wave from `mover`, which has just been pushed to the right and
// is in conflict with conflicts[0, count); true when it settled the
// cascade. Otherwise the rule makes the cascade, in a quiet one when the
// wave found it large.
bool wave_from(PlacedIndex& index, uint32_t mover, const uint32_t* conflicts, size_t count,
               size_t frame_depth, Adjusted& result, int64_t move_limit, MoveJournal* journal,
               WaveScratch& waves, Quiet& quiet) {
  const WavePace::Try what = waves.pace.next();
  const Wave wave = settle_wave(index, mover, conflicts, count, move_limit - result.most_moves,
                                waves, journal, what);
  if (wave.large) waves.pace.saw_large(what);
  const bool measure = wave.settled && wave.large && what == WavePace::Try::kMeasure;
  if (wave.large && (measure || !wave.settled)) {
    quiet = {frame_depth, measure, result.moves, wave.least_pushes};
  }
  if (!wave.settled || measure) return false;
  result.moves += wave.least_pushes;
  result.most_moves += wave.most_pushes;
  return true;
}

// ajuste_coord, with waves or without: the loop without is kept free of
// everything waves need.
template <bool kWaves>
Adjusted adjust(PlacedIndex& index, uint32_t a, int64_t move_limit, MoveJournal* journal,
                PushStack* stack, WaveScratch* waves) {
  // The stack's vectors are worked on as locals, which the compiler keeps
  // in registers, and handed back at the end.
  PushStack own_stack;
  if (stack == nullptr) stack = &own_stack;
  std::vector<PushStack::Frame> frames = std::move(stack->frames);
  RankList kept = std::move(stack->kept);
  frames.clear();
  kept.clear();
  frames.push_back({a, kNoBox, 0, 0, 0, PushStack::kNotListed});
  WaveScratch::Box* wave_boxes = nullptr;
  // A push by more than this can take a box's zone past its right-hand
  // neighbour, which a wave cannot settle: waves start from smaller ones.
  int64_t wave_step = 0;
  Quiet quiet;
  if constexpr (kWaves) {
    wave_boxes = waves->boxes.data();
    ++wave_boxes[a].on_stack;
    wave_step = index.least_width() + 2 * kZoneMargin;
  }
  uint64_t irregular = 0;
  // What a frame's listed_at is set from.
  auto now = [&] {
    if constexpr (kWaves) return waves->pushes;
    return irregular;
  };
  Adjusted result;
  while (!frames.empty() && !result.cut_off && !result.unsure) {
    uint32_t b = next_conflict<kWaves>(index, now(), frames.back(), kept, wave_boxes);
    if (b == kNoBox) {
      pop_frame<kWaves>(frames, kept, wave_boxes);
      if constexpr (kWaves) quiet.ended_at(frames.size(), result.moves, waves->pace);
      continue;
    }
    // Push b, then the first box in conflict with each box moved, down to a
    // box with none: the frame of such a box would end at once, so it is
    // never stacked.
    while (true) {
      PushStack::Frame& frame = frames.back();
      frame.after = b;
      const BoxGeometry box_a = index.box(frame.box);
      const BoxGeometry box_b = index.box(b);
      uint32_t mover = b;
      int64_t x = box_a.right() + kZoneMargin;
      const bool to_the_right = conflict_between(box_a, box_b) != Conflict::kEndsInside;
      if (!to_the_right) {
        ++irregular;
        const int64_t d = box_b.right() - (box_a.x - kZoneMargin);
        if (box_b.x - d >= 0) {
          x = box_b.x - d;
        } else {
          mover = frame.box;
          x = box_a.x + d;
        }
      }
      if (result.most_moves >= move_limit) {
        // Only a count known exactly is at the limit.
        result.cut_off = result.moves == result.most_moves;
        result.unsure = !result.cut_off;
        break;
      }
      ++result.moves;
      ++result.most_moves;
      if (journal != nullptr) journal->note(mover, index.x(mover));
      // The mover's frame starts with its list, made as it moves, and takes
      // the first box of it at once: nothing moves in between.
      const auto end = static_cast<uint32_t>(kept.size());
      const size_t listed = index.move_and_list(mover, x, &kept);
      // When the mover moved, for the frames it has already (see PushStack::Frame).
      if constexpr (kWaves) wave_boxes[mover].pushed_at = ++waves->pushes;
      if (listed == 0) {
        drop_spent_frames<kWaves>(index, now(), frames, kept, wave_boxes);
        if constexpr (kWaves) quiet.ended_at(frames.size(), result.moves, waves->pace);
        break;
      }
      if constexpr (kWaves) {
        if (to_the_right && x - box_b.x <= wave_step && quiet.depth == 0 &&
            !meets_stack(kept.begin() + end, kept.end(), wave_boxes) &&
            wave_from(index, mover, kept.begin() + end, kept.size() - end, frames.size() + 1,
                      result, move_limit, journal, *waves, quiet)) {
          kept.truncate(end);
          drop_spent_frames<kWaves>(index, now(), frames, kept, wave_boxes);
          break;
        }
      }
      b = kept[end];
      // May reallocate: frame is not used below.
      frames.push_back({mover, kNoBox, end, end + 1, now(), x});
      if constexpr (kWaves) ++wave_boxes[mover].on_stack;
    }
  }
  if constexpr (kWaves) {
    for (const PushStack::Frame& frame : frames) --wave_boxes[frame.box].on_stack;
  }
  stack->frames = std::move(frames);
  stack->kept = std::move(kept);
  return result;
}

}  // namespace

Adjusted ajuste_coord(PlacedIndex& index, uint32_t a, int64_t move_limit, MoveJournal* journal,
                      PushStack* stack, WaveScratch* waves) {
  if (waves != nullptr) return adjust<true>(index, a, move_limit, journal, stack, waves);
  return adjust<false>(index, a, move_limit, journal, stack, nullptr);
}

Adjusted adjust_placed(PlacedIndex& index, uint32_t a, MoveBound bound, MoveJournal& journal,
                       PushStack* stack, WaveScratch* waves) {
  const int64_t limit = bound.for_boxes(index.size());
  journal.begin(index.size());
  if (waves != nullptr) waves->begin(index.size());
  Adjusted result = ajuste_coord(index, a, limit, &journal, stack, waves);
  if (result.unsure) {
    journal.undo(index);
    journal.begin(index.size());
    result = ajuste_coord(index, a, limit, &journal, stack);
  }
  if (result.cut_off) {
    journal.undo(index);
    index.move(a, first_apart_x(index, a));
  }
  return result;
}

Placement::Placement(SVG_CREATOR& creator, const ParentGraph& graph, int64_t typical_width,
                     int64_t band_height, LayoutMode mode, MoveBound bound)
    : creator_(creator),
      graph_(graph),
      index_(typical_width, band_height),
      mode_(mode),
      bound_(bound),
      rank_of_(graph.size(), kNoBox) {
  // Every prototype gets its box: sized once, nothing is copied as they come.
  creator_.rectangles.reserve(graph.size());
  position_of_.reserve(graph.size());
  if (mode == LayoutMode::kPacked) {
    packed_.reserve(graph.size());
    packed_parents_.reserve(graph.positions.size());
  }
}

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
  const std::vector<uint32_t>& parents = placed_parent_ranks(position);
  b.voisins.reserve(parents.size());
  int64_t sum = 0;
  int64_t lowest = 0;
  for (uint32_t r : parents) {
    ajout_coord(b, *creator_.rectangles[r]);
    lowest = std::max(lowest, geometry(r).bottom);
    sum += geometry(r).x;
  }
  const int64_t n = graph_.end(position) - graph_.begin(position);
  const bool at_cursor = cycle || n == 0;
  if (at_cursor) {
    b.x = creator_.x_courant;
    b.y = creator_.y_courant;
    creator_.x_courant += kPixelsPerChar * b.largeur + kZoneMargin;
  } else {
    // Every x is non-negative, so this division rounds down.
    b.x = sum / n;
    b.y = lowest + kRowGap;
  }
  const auto rank = static_cast<uint32_t>(creator_.rectangles.size());
  creator_.rectangles.push_back(&b);
  rank_of_[position] = rank;
  position_of_.push_back(position);
  const BoxGeometry placed{b.x, kPixelsPerChar * b.largeur, b.y, b.y + kPixelsPerLine * b.hauteur};
  if (mode_ == LayoutMode::kPacked) {
    add_packed(placed, at_cursor, parents, n);
    return rank;
  }
  index_.add(placed);
  WaveScratch* waves = index_.any_zero_width() || !waves_.pace.for_placement() ? nullptr : &waves_;
  const Adjusted adjusted = adjust_placed(index_, rank, bound_, journal_, &stack_, waves);
  moves_ += adjusted.moves;
  if (adjusted.cut_off) ++undone_;
  return rank;
}

// The sweep wants the parents a box found when it was placed.
void Placement::add_packed(const BoxGeometry& placed, bool at_cursor,
                           const std::vector<uint32_t>& parents, int64_t parent_names) {
  PackedBox& box = packed_.emplace_back();
  box.geometry = placed;
  box.at_cursor = at_cursor;
  box.parents_begin = static_cast<uint32_t>(packed_parents_.size());
  if (!at_cursor) {
    packed_parents_.insert(packed_parents_.end(), parents.begin(), parents.end());
    box.parent_names = parent_names;
  }
  box.parents_end = static_cast<uint32_t>(packed_parents_.size());
}

void Placement::link_placed_parents(uint32_t rank) {
  FORME_RECTANGLE& box = *creator_.rectangles[rank];
  for (uint32_t r : placed_parent_ranks(position_of_[rank])) {
    ajout_coord(box, *creator_.rectangles[r]);
  }
}

void Placement::finish() {
  if (mode_ == LayoutMode::kPacked) {
    pack();
    return;
  }
  for (uint32_t r = 0; r < creator_.rectangles.size(); ++r) {
    creator_.rectangles[r]->x = index_.x(r);
  }
}

void Placement::pack() {
  const std::vector<int64_t> final_x = pack_boxes(packed_, packed_parents_);
  for (uint32_t r = 0; r < final_x.size(); ++r) creator_.rectangles[r]->x = final_x[r];
}

}  // namespace protodiag
