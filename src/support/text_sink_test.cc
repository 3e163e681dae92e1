#include "support/text_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/failing_allocation.h"
#include "testing/memory_file.h"

namespace protodiag {
namespace {

// What is printed goes out in order, whatever the pieces' sizes against the
// buffer's (none: every print goes straight out), and only what was flushed
// has gone out.
TEST(FdSink, BytesGoOutInOrderOnceFlushed) {
  const std::string big(200000, 'b');
  const std::string near(65535, 'n');
  for (const size_t capacity : {size_t{0}, size_t{7}, size_t{1} << 16}) {
    SCOPED_TRACE("buffer of " + std::to_string(capacity));
    MemoryFile file;
    std::vector<char> buffer(capacity);
    std::string expected;
    {
      FdSink out(file.fd(), buffer);
      for (const std::string& piece : {std::string("head\n"), near, std::string("x"), big,
                                       std::string("NULL"), near, near, std::string("")}) {
        out.print(piece);
        expected += piece;
        EXPECT_EQ(out.line_open(), expected.back() != '\n');
        const std::string gone = file.contents();
        EXPECT_LE(expected.size() - gone.size(), capacity);
        EXPECT_TRUE(expected.starts_with(gone)) << "what went out is not what was printed";
      }
      out.flush();
      EXPECT_EQ(file.contents(), expected);
      out.print("tail");
    }
    EXPECT_EQ(file.contents(), expected + "tail");  // flushed when it goes
  }
}

// Printing and flushing allocate nothing: once memory has run out, what a
// run printed and its message still go out.
TEST(FdSink, PrintsAndFlushesWithNoMemoryLeft) {
  const std::string big(100000, 'b');
  MemoryFile file;
  char buffer[1 << 16];
  FdSink out(file.fd(), buffer);
  bool fired = false;
  {
    const AllocationFailure none_left(1, AllocationFailure::Threads::kAll,
                                      AllocationFailure::Span::kFromThenOn);
    out.print("line\n");
    out.print(big);
    out.print("message\n");
    out.flush();
    fired = none_left.fired();
  }
  EXPECT_FALSE(fired);
  EXPECT_EQ(file.contents(), "line\n" + big + "message\n");
}

}  // namespace
}  // namespace protodiag
