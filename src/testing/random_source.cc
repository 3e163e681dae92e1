#include "testing/random_source.h"

#include <string_view>
#include <vector>

namespace protodiag {

namespace {

// Grouped by what they exercise; a text draws its tokens from a few groups.
const std::vector<std::vector<std::string_view>>& groups() {
  static const std::vector<std::vector<std::string_view>> kGroups = {
      {"\"", "\\", "\\\"", "'", "'\"'", "\"\""},  // literals
      {"/", "*", "//", "/*", "*/", "/*/", "\n"},  // comments
      {"(", ")", "'('", "')'", "(", ")", "'"},    // groups
      {"section", "section ", " section ", "\nsection\n", "sectionsection", "sect"},
      {"header", "inherit", "public", "private", "point", "publicity", "p", ""},
      {"name", ":=", "->", ";", ":", "<", "name :=", "- parent:object;"},
      {"+", "-", "*", "<-", "'+'", "->", "<", "&", "'-'", "'*'"},  // slot signs
      {":", ";", ":=", "<-", "=", ",", ":integer", "a", "b,c", "x", "void"},
      {" ", " ", "  ", "\t", "\n", "\r"},            // blanks
      {"\xE9", "\xFF", "\x80", "A", "Z", "0", "9"},  // other bytes
  };
  return kGroups;
}

}  // namespace

std::string RandomSource::text(size_t tokens) {
  const auto& all = groups();
  // Every group gets a weight of 0 to 3 for this text; the blanks and slot
  // signs are never left out, so slots and section names keep appearing.
  std::vector<size_t> pool;
  for (size_t g = 0; g < all.size(); ++g) {
    size_t weight = below(4);
    if (g == 6 || g == 8) weight += 1;
    for (size_t w = 0; w < weight; ++w) pool.push_back(g);
  }
  if (pool.empty()) pool.push_back(8);
  std::string out;
  for (size_t i = 0; i < tokens; ++i) {
    const auto& group = all[pool[below(pool.size())]];
    out += group[below(group.size())];
  }
  return out;
}

}  // namespace protodiag
