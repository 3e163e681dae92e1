// Fuzz target: the whole tool on an in-memory source tree. The input is split
// into source files at every line "%%" (a plain source file is a tree of one
// file); the files go into a tree of three directory levels, and the tool
// runs on it with each of the three option settings. Every run must end with
// status 0, print the progress line, the notice and one line per file, and
// write a well-formed document with one box per distinct prototype name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "launcher/run.h"
#include "model/model.h"
#include "parser/parse_source.h"
#include "support/text_sink.h"
#include "testing/memory_file_system.h"
#include "testing/xml_check.h"

namespace protodiag {
namespace {

using fuzz::fail;
using fuzz::require;

constexpr char kSeparator[] = "\n%%\n";
constexpr size_t kMaxFiles = 12;

std::vector<std::string> split_files(const std::string& input) {
  std::vector<std::string> files;
  size_t start = 0;
  while (files.size() + 1 < kMaxFiles) {
    size_t at = input.find(kSeparator, start);
    if (at == std::string::npos) break;
    files.push_back(input.substr(start, at - start));
    start = at + sizeof kSeparator - 1;
  }
  files.push_back(input.substr(start));
  return files;
}

// Files go to /src, /src/sub and /src/sub/deep in turn.
std::string file_path(size_t i) {
  static const char* const kDirectories[] = {"/src/", "/src/sub/", "/src/sub/deep/"};
  return kDirectories[i % 3] + std::string("f") + std::to_string(i) + ".li";
}

size_t count(const std::string& text, const std::string& pattern) {
  size_t n = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace
}  // namespace protodiag

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string problem = protodiag::self_test_xml_checker();
  if (!problem.empty()) protodiag::fail("XML checker self-test: " + problem);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  const std::vector<std::string> files =
      split_files(std::string(reinterpret_cast<const char*>(data), size));
  std::set<STRING> names;
  for (const std::string& text : files) {
    PARSING parsing;
    names.insert(parse_source_text(parsing, text).nom);
  }

  for (const char* flag : {"-none", "-simple", "-public"}) {
    MemoryFileSystem fs;
    fs.add_directory("/src/sub/deep");
    fs.add_directory("/out");
    for (size_t i = 0; i < files.size(); ++i) fs.add_file(file_path(i), files[i]);
    StringSink out;
    int status = run({"protodiag", "/src", "/out/d.svg", flag}, fs, out);
    require(status == exit_success_code, std::string("run failed: ") + out.text());

    const std::string head = "Parsing du dossier: /src\n" + std::string(kNotice);
    require(out.text().compare(0, head.size(), head) == 0, "progress line and notice");
    std::string progress = out.text().substr(head.size());
    require(count(progress, "\n") == files.size() && progress.back() == '\n',
            "not one progress line per file");
    for (size_t i = 0; i < files.size(); ++i) {
      require(count(progress, file_path(i) + "\n") == 1, "missing progress line");
    }

    const std::string document = fs.written("/out/d.svg");
    XmlCounts counts;
    std::string problem = check_xml_document(document, &counts);
    if (!problem.empty()) {
      problem.insert(0, "document not well formed: ");
      problem += '\n';
      problem += document;
      fail(problem);
    }
    require(counts.elements["rect"] == names.size(), "not one box per prototype name");
  }
  return 0;
}
