// Running out of memory on demand: while an AllocationFailure lives, the
// n-th allocation through operator new made on a thread other than the one
// that armed it throws std::bad_alloc, once. A test binary that uses it
// gets this file's replacement of the global operator new and delete (plain
// malloc and free, and a check of one counter when nothing is armed).
#ifndef PROTODIAG_TESTING_FAILING_ALLOCATION_H_
#define PROTODIAG_TESTING_FAILING_ALLOCATION_H_

#include <cstdint>

namespace protodiag {

class AllocationFailure {
 public:
  // Arms the failure of the n-th allocation (n >= 1) on another thread.
  explicit AllocationFailure(uint64_t n);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // Whether the allocation has failed.
  bool fired() const;
};

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_FAILING_ALLOCATION_H_
