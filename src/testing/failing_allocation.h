// Running out of memory on demand: while an AllocationFailure lives, the
// n-th allocation through operator new, counted on the threads it watches,
// throws std::bad_alloc: once, or with every allocation after it too. A
// test binary that uses it gets this file's replacement of the global
// operator new and delete (plain malloc and free, and a check of one
// counter when nothing is armed).
#ifndef PROTODIAG_TESTING_FAILING_ALLOCATION_H_
#define PROTODIAG_TESTING_FAILING_ALLOCATION_H_

#include <cstdint>
#include <limits>

namespace protodiag {

class AllocationFailure {
 public:
  // Which threads' allocations count and fail.
  enum class Threads : uint8_t {
    kOthers,  // every thread but the one that armed it
    kAll,
  };
  // Which allocations fail, from the n-th.
  enum class Span : uint8_t {
    kOnce,        // the n-th alone
    kFromThenOn,  // the n-th and every one after it
  };

  // Never fails: counts the allocations made meanwhile.
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  // Arms the failure of the n-th allocation (n >= 1). Only one may live at
  // a time.
  explicit AllocationFailure(uint64_t n, Threads threads = Threads::kOthers,
                             Span span = Span::kOnce);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // Whether an allocation has failed.
  bool fired() const;
  // The allocations counted so far, the failed ones included.
  uint64_t counted() const;
};

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_FAILING_ALLOCATION_H_
