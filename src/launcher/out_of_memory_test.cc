#include "launcher/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "launcher/run.h"
#include "testing/failing_allocation.h"
#include "testing/memory_file.h"
#include "testing/memory_file_system.h"

namespace protodiag {
namespace {

using Span = AllocationFailure::Span;

// A small tree with something for every stage: sources in nested
// directories (more than a run of the threads' work), parents and slots,
// and a directory that cannot be read.
void build_tree(MemoryFileSystem& fs) {
  for (int i = 0; i < 40; ++i) {
    const std::string number = std::to_string(i);
    std::string source = "section header\n + name := p";
    source.append(number).append(";\n");
    if (i > 0) {
      source.append("section inherit\n - parent:P").append(std::to_string((i - 1) / 3));
      source.append(";\n");
    }
    source.append("section public\n + a").append(number).append(":INTEGER;\n + m");
    source.append(number).append(" x:INTEGER :INTEGER <- ( x );\n");
    std::string path = "src/d";
    path.append(std::to_string(i % 3)).append("/e").append(std::to_string(i % 2));
    fs.add_file(path.append("/p").append(number).append(".li"), source);
    if (i == 20) fs.add_directory("src/d1/locked");
  }
  fs.fail_listing("src/d1/locked");
}

struct Outcome {
  int status = -1;
  std::string out;           // standard output, the message included
  bool written = false;      // the output file was made
  std::string document;      // what it holds
  uint64_t allocations = 0;  // counted while the run ran
  bool failed = false;       // an allocation was made to fail
};

// One run in process, with its standard output on a file descriptor, as
// main runs it, while the n-th allocation on any thread fails (and, with
// kFromThenOn, every one after it).
Outcome run_failing(const std::string& output, unsigned threads, uint64_t n, Span span) {
  MemoryFileSystem fs;
  build_tree(fs);
  const std::vector<std::string> args = {"protodiag", "src", output};
  RunSettings settings;
  settings.threads = threads;
  MemoryFile file;
  char buffer[1 << 16];
  FdSink out(file.fd(), buffer);
  Outcome outcome;
  {
    const AllocationFailure failure(n, AllocationFailure::Threads::kAll, span);
    outcome.status = unless_out_of_memory(out, [&] { return run(args, fs, out, settings); });
    outcome.allocations = failure.counted();
    outcome.failed = failure.fired();
  }
  out.flush();
  outcome.out = file.contents();
  EntryStatus entry;
  outcome.written = fs.lstat(output, &entry).is_ok();
  outcome.document = fs.written(output);
  return outcome;
}

// Wherever memory runs out, the run ends with the bytes of the run that
// had it, or with what that run had printed up to some point, the message
// and status 1, and the output file not made or holding the start of the
// document: never with other bytes, another status, or a diagram cut short
// with status 0. Every allocation of the run is made to fail in turn,
// alone and with every one after it, on one thread and on several (the
// walk's threads and the routing thread, and their fallbacks).
TEST(OutOfMemory, EveryAllocationFailingEndsTheRunWithTheMessageOrTheFullBytes) {
  for (const char* output : {"d.svg", "d.html"}) {
    for (const unsigned threads : {1u, 4u}) {
      const Outcome full = run_failing(output, threads, AllocationFailure::kNever, Span::kOnce);
      ASSERT_EQ(full.status, 0) << full.out;
      ASSERT_TRUE(full.written);
      ASSERT_FALSE(full.document.empty());
      for (const Span span : {Span::kOnce, Span::kFromThenOn}) {
        const std::string label = std::string(output) + ", threads " + std::to_string(threads) +
                                  ", " + (span == Span::kOnce ? "once" : "from then on");
        SCOPED_TRACE(label);
        int with_message = 0;
        // A few past the count: the threads move it a little.
        for (uint64_t n = 1; n <= full.allocations + 16; ++n) {
          const Outcome o = run_failing(output, threads, n, span);
          if (o.status == 0) {
            ASSERT_EQ(o.out, full.out) << "allocation " << n;
            ASSERT_TRUE(o.document == full.document) << "allocation " << n << ": another document";
            continue;
          }
          ASSERT_EQ(o.status, exit_failure_code) << "allocation " << n;
          ASSERT_TRUE(o.failed) << "allocation " << n;
          ASSERT_TRUE(o.out.ends_with(kOutOfMemoryMessage)) << "allocation " << n << ": " << o.out;
          const std::string printed =
              o.out.substr(0, o.out.size() - std::strlen(kOutOfMemoryMessage));
          ASSERT_TRUE(full.out.starts_with(printed)) << "allocation " << n << ": " << o.out;
          if (o.written) {
            ASSERT_TRUE(full.document.starts_with(o.document))
                << "allocation " << n << ": not the start of the document";
          }
          ++with_message;
        }
        EXPECT_GT(with_message, 0) << "no run ran out of memory";
      }
    }
  }
}

// The message printed is the one the table of messages gives.
TEST(OutOfMemory, TheMessageIsTheUsersMessageForIt) {
  EXPECT_EQ(kOutOfMemoryMessage, user_message(Status::failure(StatusCode::kOutOfMemory, "")));
  MemoryFile file;
  char buffer[1 << 16];
  FdSink out(file.fd(), buffer);
  out.print("Parsing du dossier: src\n");
  EXPECT_EQ(unless_out_of_memory(out, []() -> int { throw std::bad_alloc(); }), exit_failure_code);
  out.flush();
  EXPECT_EQ(file.contents(), std::string("Parsing du dossier: src\n") + kOutOfMemoryMessage);
}

}  // namespace
}  // namespace protodiag
