/*
 * Drives WavePace with made-up figures and no boxes, checking when it asks to measure, when to
 * wave and which placements it sits out.
 */
#include "layout/wave_pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace protodiag {
namespace {

TEST(WavePace, WavesGoOnWhereTheRuleMakesTwiceThePushes) {
  WavePace pace;
  EXPECT_TRUE(pace.for_placement());
  EXPECT_EQ(pace.next(), WavePace::Try::kMeasure);
  pace.measured(100, 50);
  EXPECT_TRUE(pace.for_placement());
  EXPECT_EQ(pace.next(), WavePace::Try::kWave);
  // After 255 large cascades reported as waves the next one is measured; reporting that one, even
  // without new figures, brings waves back.
  for (int i = 0; i < 255; ++i) pace.saw_large(WavePace::Try::kWave);
  EXPECT_EQ(pace.next(), WavePace::Try::kMeasure);
  pace.saw_large(WavePace::Try::kMeasure);
  EXPECT_EQ(pace.next(), WavePace::Try::kWave);
}

TEST(WavePace, WithoutGainPlacementsMeasureFurtherApart) {
  WavePace pace;
  pace.measured(60, 50);
  std::vector<int> probes;
  for (int placement = 0; placement < 200; ++placement) {
    if (!pace.for_placement()) continue;
    probes.push_back(placement);
    EXPECT_EQ(pace.next(), WavePace::Try::kMeasure);
    pace.measured(60, 50);
  }
  // The gaps double, 2, 4, 8 and so on up to 64, then stay there: 126 is followed by 190.
  EXPECT_EQ(probes, (std::vector<int>{0, 2, 6, 14, 30, 62, 126, 190}));
  // A measure with gain turns them back on.
  pace.measured(2000, 50);
  EXPECT_TRUE(pace.for_placement());
  EXPECT_EQ(pace.next(), WavePace::Try::kWave);
}

}  // namespace
}  // namespace protodiag
