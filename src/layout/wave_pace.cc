/*
 * Keeps running totals of pushes and moved boxes, from which it decides whether placements use
 * waves and which cascades get measured.
 */
#include "layout/wave_pace.h"

#include <algorithm>

namespace protodiag {

bool WavePace::for_placement() {
  probing_ = false;
  if (!known() || waves_pay()) return true;
  if (++placements_ < gap_) return false;
  placements_ = 0;
  // While waves keep not paying, the 1st, 3rd, 7th and 15th placements probe.
  gap_ = std::min(gap_ * 2, kMostGap);
  probing_ = true;
  return true;
}

WavePace::Try WavePace::next() const {
  if (!known() || probing_) return Try::kMeasure;
  if (!waves_pay()) return Try::kSmall;
  return large_ >= 255 ? Try::kMeasure : Try::kWave;
}

void WavePace::saw_large(Try what) { large_ = what == Try::kMeasure ? 0 : large_ + 1; }

void WavePace::measured(int64_t pushes, int64_t moved) {
  pushes_ += pushes;
  moved_ += moved;
  // Over about the last 2^16 boxes.
  if (moved_ > (int64_t{1} << 17)) {
    // Halving both nearly keeps their ratio, while older measures fade.
    pushes_ >>= 1;
    moved_ >>= 1;
  }
  if (waves_pay()) gap_ = 1;
}

}  // namespace protodiag
