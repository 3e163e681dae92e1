#include "support/text_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/failing_allocation.h"
#include "testing/memory_file.h"

namespace protodiag {
namespace {

// What is printed goes out in order, whatever the pieces' sizes against the
// buffer's, and only what was flushed has gone out.
TEST(FdSink, BytesGoOutInOrderOnceFlushed) {
  const std::string big(200000, 'b');
  const std::string near(65535, 'n');
  MemoryFile file;
  std::string expected;
  {
    FdSink out(file.fd());
    for (const std::string& piece : {std::string("head\n"), near, std::string("x"), big,
                                     std::string("NULL"), near, near, std::string("")}) {
      out.print(piece);
      expected += piece;
      EXPECT_EQ(out.line_open(), expected.back() != '\n');
    }
    EXPECT_EQ(expected.compare(0, file.contents().size(), file.contents()), 0)
        << "what went out is not the start of what was printed";
    out.flush();
    EXPECT_EQ(file.contents(), expected);
    out.print("tail");
  }
  EXPECT_EQ(file.contents(), expected + "tail");  // flushed when it goes
}

// Printing and flushing allocate nothing: once memory has run out, what a
// run printed and its message still go out.
TEST(FdSink, PrintsAndFlushesWithNoMemoryLeft) {
  const std::string big(100000, 'b');
  MemoryFile file;
  FdSink out(file.fd());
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
