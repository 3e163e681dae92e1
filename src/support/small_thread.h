// A thread on a small stack of its own, mapped when the thread starts and
// unmapped when it is joined. The threads of the walk and of the routing do
// their work with explicit stacks and need little of a system stack; a
// default one (8 MiB, and kept mapped by the C library after the thread
// ends) would take, under an address-space limit, room the rest of the run
// needs.
#ifndef PROTODIAG_SUPPORT_SMALL_THREAD_H_
#define PROTODIAG_SUPPORT_SMALL_THREAD_H_

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace protodiag {

// The room a SmallThread's frames have: enough for a 64 KiB read buffer and
// the parser's frames, several times over. The sanitizers' frames are
// larger. The thread's descriptor and thread-local storage, which the C
// library keeps at the top of the stack, come on top of it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr size_t kSmallStackBytes = size_t{1} << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
inline constexpr size_t kSmallStackBytes = size_t{1} << 20;
#else
inline constexpr size_t kSmallStackBytes = size_t{256} << 10;
#endif
#else
inline constexpr size_t kSmallStackBytes = size_t{256} << 10;
#endif

class SmallThread {
 public:
  SmallThread() = default;
  SmallThread(const SmallThread&) = delete;
  SmallThread& operator=(const SmallThread&) = delete;
  // Joins the thread when it was started and not joined.
  ~SmallThread();

  // Runs body on a new thread; false, with nothing started, when the
  // system gives no thread or no stack (a limit on threads or on address
  // space). Precondition: not started.
  bool start(std::function<void()> body);

  bool started() const { return started_; }

  // Waits for the thread to end and unmaps its stack. Does nothing when
  // the thread was not started or is joined.
  void join();

 private:
  static void* enter(void* self);

  std::function<void()> body_;
  pthread_t thread_{};
  void* mapping_ = nullptr;
  size_t mapping_bytes_ = 0;
  bool started_ = false;
};

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_SMALL_THREAD_H_
