// Work on many items shared among threads, each item's result taken on the
// calling thread in item order: the work of reading and parsing thousands
// of files spreads over the cores, while what is printed and kept of each
// file comes in the order a one-thread loop would give.
#ifndef PROTODIAG_WALK_ORDERED_WORK_H_
#define PROTODIAG_WALK_ORDERED_WORK_H_

#include <cstddef>
#include <functional>

namespace protodiag {

// Calls work(i, worker) for the items i in [0, n) on up to `threads`
// threads, the calling one included (worker is 0 to threads - 1, each
// thread's own, so work can keep per-thread scratch by it), and take(i) on
// the calling thread for i = 0, 1, ... as soon as work(0) to work(i) have
// returned. take returns false to stop: no item is taken after it, and the
// work not begun is skipped. Returns, or throws, once every thread started
// has ended. With threads <= 1, or when no thread can be started, the
// calling thread does all the work, in order.
//
// Threads never make the call fail where one thread would not. When
// work(i) throws (most often for want of memory, which the other threads'
// work in progress takes), the items before i are taken, the other threads
// are stopped and ended, fall_back(i), when given, undoes the work done for
// i and the items after it and frees what the workers other than 0 hold,
// and the calling thread goes on alone from item i, as with one thread:
// what work(i) throws then is thrown in place of take(i). When take(i)
// throws while other threads may be working, the same is done with
// fall_back(i + 1), and take(i) is called again, alone: what it throws then
// is thrown.
//
// Preconditions: work(i) and work(j) may run at once for i != j; work(i)
// may be done again once fall_back has undone it; take(i) has no effect
// when it throws.
void work_in_order(size_t n, unsigned threads,
                   const std::function<void(size_t item, unsigned worker)>& work,
                   const std::function<bool(size_t item)>& take,
                   const std::function<void(size_t first)>& fall_back = nullptr);

}  // namespace protodiag

#endif  // PROTODIAG_WALK_ORDERED_WORK_H_
