// The cascade that one push to the right starts, settled in one pass.
//
// When a box C has just been pushed to the right, the rule adjusts C against
// every box, pushing each box in conflict to the right end of C's zone and
// adjusting that one in turn. In a cascade made only of such pushes, a box
// reached along several paths is pushed once per path, in small steps: most
// of the moves of a large layout. settle_wave() finds where the cascade
// leaves every box without making those steps, and proves that the rule
// would leave them there too; when it cannot, it leaves every box as it was
// and the rule makes the cascade.
//
// The proof. Let x0 be the positions once C has moved (C's is c), and call
// (X, Y), for boxes whose vertical extents meet, a right pair when
// x0(Y) >= x0(X) - 20 and Y is not C, and a left pair when
// x0(Y) + width(Y) <= x0(X) - 20. Let L be the least positions with L >= x0,
// L(C) = c, and L(Y) >= L(X) + width(X) + 20 for every right pair (X, Y)
// with X in M, M being C and the boxes that L moves. With no box 0 wide, if
// for every X in M and every box Y other than X and C
//     not (x0(Y) < L(X) - 20 and x0(Y) + width(Y) > x0(X) - 20)    (*)
// then the rule's cascade ends with every box at L, after at least |M| - 1
// pushes and at most the sum of L - x0:
// - Every push moves a box right, to a place no further than L, by
//   induction on the pushes. Every box pushed in the cascade was pushed
//   from C along pushes that each put a box past the right edge of the one
//   before, so it lies past C's right edge: C is in conflict with none of
//   them. When X's adjusting looks at another box Y: for a right pair, (*)
//   gives x(X) - 20 <= L(X) - 20 <= x0(Y) <= x(Y), so Y can only start
//   inside X's zone, and is then pushed to x(X) + width(X) + 20 <= L(Y); for
//   a left pair, Y ends at or before x(X) - 20 (by x0 if Y has not moved; if
//   its adjusting has ended, that adjusting pushed X past it; if its
//   adjusting is under way, X was pushed from Y, hence lies past it), so
//   there is no conflict. By (*) there is no other kind of pair.
// - At the end no box the cascade moved is in conflict, so the positions
//   meet every bound that defines L, and are L.
// - Every push moves a box a pixel at least, hence the most pushes.
//
// settle_wave() raises boxes from the root, least x first, to the bounds
// that define L, reading every box at x0 in the index (which it changes
// only at the end), and checks (*) for each box at each place it reaches.
//
// A wave also gives up when it meets a box whose adjusting is under way
// (the proof does not need it: such waves mostly fail later, at more
// cost). So a settled wave moves no such box, and leaves none of those it
// moved in conflict with one: where X ends, every box whose span meets its
// zone was listed at X's last place and was neither such a box nor a left
// pair (which ends before X's zone), but for C, which none of them meets.
#ifndef PROTODIAG_LAYOUT_WAVE_H_
#define PROTODIAG_LAYOUT_WAVE_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/move_journal.h"
#include "layout/placed_index.h"
#include "layout/rank_list.h"
#include "layout/wave_pace.h"

namespace protodiag {

// Kept from one wave to the next, so that a wave costs what it touches.
struct WaveScratch {
  // Prepares for waves among `boxes` boxes.
  void begin(size_t count);

  // What a wave reads of a box it meets, in one place.
  struct Box {
    int64_t x;       // where the wave puts the box, once it has touched it
    uint32_t stamp;  // the last wave that touched the box
    // The frames of the adjusting that adjust the box, which the adjusting
    // keeps. A box whose adjusting is under way may still be in conflict
    // with boxes it has not reached: a wave that meets one gives up.
    uint32_t on_stack;
    // The adjusting's count of pushes (`pushes` below) at the last push
    // of the box (see PushStack::Frame).
    uint64_t pushed_at;
  };
  std::vector<Box> boxes;  // by rank
  uint32_t wave = 0;
  uint64_t pushes = 0;            // the rule's pushes made with waves so far
  std::vector<uint32_t> touched;  // the boxes the wave moves, in the order it reached them
  // The boxes to look from, by the x the wave gives them, least first, and
  // those the last box looked from raised.
  std::vector<std::pair<int64_t, uint32_t>> work;
  std::vector<std::pair<int64_t, uint32_t>> raised;
  RankList found;
  WavePace pace;
};

struct Wave {
  bool settled = false;  // false: nothing has moved
  bool large = false;    // more than WavePace::kLarge boxes to move
  int64_t least_pushes = 0;
  int64_t most_pushes = 0;
};

// Settles the cascade of box `root`, which a push to the right has just
// moved and which is in conflict with the boxes root_conflicts[0, count),
// if the proof above holds for it and the rule's pushes in it are at most
// `most_pushes`. Notes every box it moves in the journal (when given). A
// large cascade is settled only when `what` says so; told to measure, the
// wave says whether it would settle it, and how many boxes it would move,
// and moves none.
// Precondition: the index has no box 0 wide; scratch.begin() was called
// with at least index.size().
Wave settle_wave(PlacedIndex& index, uint32_t root, const uint32_t* root_conflicts, size_t count,
                 int64_t most_pushes, WaveScratch& scratch, MoveJournal* journal,
                 WavePace::Try what);

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_WAVE_H_
