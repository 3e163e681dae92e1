#include "parser/header.h"

#include <string_view>
#include <unordered_set>

#include "parser/get_section.h"
#include "support/byte_string.h"

namespace protodiag {

namespace {

// Bytes first..last (1-based, inclusive) of text, empty when first > last.
STRING slice(std::string_view text, size_t first, size_t last) {
  if (first > last || first < 1) return STRING();
  return STRING(text.substr(first - 1, last - first + 1));
}

void remove_blanks(STRING& s) {
  remove_byte(s, ' ');
  remove_byte(s, '\n');
}

}  // namespace

STRING get_nom(const PARSING& parsing) {
  const STRING h = get_section(parsing, "HEADER");
  const size_t pn = search_from(h, "name", 1);
  const size_t pa = search_from(h, ":=", pn + 4);
  const size_t ps = search_from(h, ";", pa + 2);
  const size_t pr = search_from(h, "->", pa + 2);
  size_t end = ps;
  if (pr != 0 && pr - 1 < ps) end = pr - 1;
  if (end == 0) return STRING();
  STRING name = slice(h, pa + 2, end - 1);
  remove_blanks(name);
  return name;
}

ENS_PARENTS get_parents(const PARSING& parsing) {
  const STRING text = get_section(parsing, "INHERIT");
  // Each round asks from its colon c or later and the next round's colon lies
  // past the end found, so the positions asked of each pattern never decrease.
  ForwardSearch colon(text, ":");
  ForwardSearch assign(text, ":=");
  ForwardSearch semicolon(text, ";");
  ForwardSearch angle(text, "<");

  ENS_PARENTS parents;
  std::unordered_set<STRING> seen;  // the list's names, for a constant-time check
  size_t p = 1;
  for (;;) {
    const size_t c = colon.from(p + 1);
    if (c == 0) return parents;
    if (c < text.size() && text[c] == '=') {  // the colon of a ":="
      p = c + 1;
      continue;
    }
    size_t e = assign.from(c + 1);
    if (e == 0) e = semicolon.from(c);
    if (e == 0) e = angle.from(c);
    // A last declaration without any end mark keeps the rest of the section.
    STRING name = slice(text, c + 1, e == 0 ? text.size() : e - 1);
    remove_blanks(name);
    to_upper_ascii(name);
    if (seen.insert(name).second) parents.push_back(std::move(name));
    if (e == 0) return parents;
    p = e;
  }
}

}  // namespace protodiag
