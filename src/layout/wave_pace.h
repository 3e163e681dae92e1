// When the layout uses waves (see wave.h): they pay in some layouts and not
// in others, which only measuring tells apart.
#ifndef PROTODIAG_LAYOUT_WAVE_PACE_H_
#define PROTODIAG_LAYOUT_WAVE_PACE_H_

#include <cstddef>
#include <cstdint>

namespace protodiag {

// Whether waves pay in a layout. A wave costs about what the rule's push
// costs for each box it moves: it pays where the rule pushes boxes many
// times each, along many paths, and not where it pushes each about once (a
// single row of boxes). Small cascades cost little either way. Of the large
// ones (more than kLarge boxes), one now and then is left to the rule, and
// its pushes counted against the boxes the wave would have moved. While the
// rule makes at least twice as many, over the last measures, placements use
// waves; otherwise they do not, but for one now and then (further apart
// while the measures find the same), whose large cascades are all measured.
class WavePace {
 public:
  static constexpr size_t kLarge = 32;
  static constexpr uint32_t kMostGap = 64;  // placements between measures

  enum class Try {
    kWave,     // settle the cascade whatever its size
    kMeasure,  // settle it if small, else leave it to the rule and count
    kSmall,    // settle it if small, else leave it to the rule
  };
  // Whether the next placement uses waves.
  bool for_placement();
  // What to do with the next cascade a wave could settle.
  Try next() const;
  // A wave found its cascade large, and was told `what`.
  void saw_large(Try what);
  // The rule made `pushes` pushes in a large cascade where a wave would have
  // moved `moved` boxes.
  void measured(int64_t pushes, int64_t moved);

 private:
  bool known() const { return moved_ > 0; }
  bool waves_pay() const { return pushes_ >= 2 * moved_; }

  int64_t pushes_ = 0;
  int64_t moved_ = 0;
  uint32_t large_ = 0;       // large cascades since the last measure
  uint32_t placements_ = 0;  // placements without waves since the last with
  uint32_t gap_ = 1;
  bool probing_ = false;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_WAVE_PACE_H_
