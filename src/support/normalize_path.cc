/*
 * Splits the path at slashes, runs the components over a stack of kept ones and joins what
 * remains. The components are views into the caller's string, so it must stay unchanged until the
 * joined result replaces it.
 */
#include "support/normalize_path.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace protodiag {
namespace {

std::vector<std::string_view> split_components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The test includes the end position, so "a/" gives "a" and an empty last part, which the caller
  // skips.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

}  // namespace

void normalize_path(std::string& path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return;
  const bool absolute = path[0] == '/';

  std::vector<std::string_view> kept;
  const std::vector<std::string_view> parts = split_components(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.empty()) continue;
    if (part == ".") {
      // Only the first component of a relative path stays when it is ".";
      // a "." met after names that ".." took away goes like any other.
      if (i == 0) kept.push_back(part);
      continue;
    }
    if (part != "..") {
      kept.push_back(part);
      continue;
    }
    if (!kept.empty() && kept.back() != ".." && kept.back() != ".") {
      kept.pop_back();
    } else if (!kept.empty() && kept.back() == "." && kept.size() == 1) {
      // A kept "." can only be the first component. Here "./.." becomes ".."; in "./../.." the
      // second ".." is then pushed after it.
      kept.back() = "..";
    } else if (!absolute) {
      kept.push_back(part);
    }
  }

  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += '/';
    result.append(kept[i]);
  }
  if (result.empty()) result.push_back('.');
  path = std::move(result);
}

}  // namespace protodiag
