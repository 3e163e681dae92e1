// How far the long stages of a run have come. The layout reports every box it
// places and the document writer every arrow it routes; what is shown of it,
// and how often, is the business of the implementation the driver hands them.
// Reports come once per unit of work, so an implementation must keep each
// call cheap.
#ifndef PROTODIAG_SUPPORT_PROGRESS_H_
#define PROTODIAG_SUPPORT_PROGRESS_H_

#include <cstdint>

namespace protodiag {

enum class ProgressStage : uint8_t {
  kPlacement,  // boxes placed, of the number of prototypes
  kRouting,    // arrows routed, of the number of arrows
};

class Progress {
 public:
  virtual ~Progress() = default;
  // `done` units of the stage's `total` are finished; 1 <= done <= total.
  virtual void advance(ProgressStage stage, uint64_t done, uint64_t total) = 0;
};

// Reports to progress when there is one (nullptr: nobody listens).
inline void advance(Progress* progress, ProgressStage stage, uint64_t done, uint64_t total) {
  if (progress != nullptr) progress->advance(stage, done, total);
}

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_PROGRESS_H_
