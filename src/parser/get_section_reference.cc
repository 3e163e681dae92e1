/*
 * Collects section bodies by direct search over 1-based positions, where 0 from search_from means
 * not found, as an independent result for checking get_section.
 */
#include "parser/get_section_reference.h"

namespace protodiag {

namespace {

// Outside the text this gives a zero byte, which is not blank, so a "section" ending the text
// closes nothing.
char byte(const STRING& t, size_t p) { return p >= 1 && p <= t.size() ? t[p - 1] : '\0'; }
bool blank(char c) { return c == ' ' || c == '\n'; }

}  // namespace

STRING get_section_reference(const PARSING& parsing, std::string_view name) {
  const STRING& t = parsing.contenu;
  STRING l(name);
  to_lower_ascii(l);
  STRING result;
  result.reserve(256);
  size_t s = 0;
  for (;;) {
    const size_t found = search_from(t, "section", s == 0 ? 1 : s);
    if (found == 0) return result;
    size_t j = found + 7;
    while (j <= t.size() && blank(byte(t, j))) ++j;
    bool same = j + l.size() - 1 <= t.size();
    for (size_t i = 0; same && i < l.size(); ++i) same = byte(t, j + i) == l[i];
    if (!same) {
      // From 0 the starts go 8, 16: a rejected "section" at 8 is found again, one at 7 is not.
      s = s + 8;
      continue;
    }
    const size_t body = j + l.size();
    size_t q = search_from(t, "section", body);
    while (q != 0 && !(blank(byte(t, q - 1)) && blank(byte(t, q + 7)))) {
      q = search_from(t, "section", q + 7);
    }
    size_t last, e;
    if (q != 0) {
      last = q - 1;
      e = q;
    } else {
      last = t.size() - 1;
      e = t.size();
    }
    for (size_t p = body; p <= last; ++p) result.push_back(byte(t, p));
    // The closing "section" is searched again as a possible opening.
    s = e;
  }
}

}  // namespace protodiag
