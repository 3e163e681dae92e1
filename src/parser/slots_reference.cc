/*
 * Builds method and attribute records from section text by direct string search, as a yardstick
 * for the indexed passes. For each slot sign, pass() finds the slot's end and first arrow, then
 * hands the text either to method() or to get_attribut_reference(), which method() also uses for
 * its arguments. Positions are 1-based and a search result of 0 means "not found", so bounds are
 * compared only after that case is handled. The parse functions run these passes section by
 * section and join the results in order.
 */
#include "parser/slots_reference.h"

#include <algorithm>

#include "parser/get_section_reference.h"

namespace protodiag {

namespace {

// Position 0 and positions past the end read as NUL, so callers may probe a neighbour of the first
// or last byte.
char byte(std::string_view t, size_t p) { return p >= 1 && p <= t.size() ? t[p - 1] : '\0'; }

// Bytes first..last (1-based, inclusive); empty when first > last.
STRING part(std::string_view t, size_t first, size_t last) {
  STRING out;
  for (size_t p = first; p <= last && p <= t.size(); ++p) out.push_back(byte(t, p));
  return out;
}

// The "-" of "<-" is refused because otherwise each method's arrow would open another slot.
bool slot_sign(std::string_view s, size_t x) {
  const char c = byte(s, x);
  if (c != '+' && c != '-' && c != '*') return false;
  if (x > 1 && x < s.size() && byte(s, x - 1) == '\'' && byte(s, x + 1) == '\'') return false;
  if (c == '-' && byte(s, x - 1) == '<') return false;
  return true;
}

void append(ENS_ATTRIBUTS& to, const ENS_ATTRIBUTS& from) {
  for (const ATTRIBUT& a : from.items) to.items.push_back(a);
}

// In "put v:integer :boolean", w starts at 4, the space after the name. The colon at 6 is further
// than w + 1, so bytes 5 to 13 form an argument and w moves to 14. The next colon, at 15, is w + 1
// and opens the result type.
METHODE method(std::string_view s, size_t a, size_t pr, Visibilite m) {
  STRING t = part(s, a, pr - 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  METHODE result;
  result.type = "void";
  result.visibilite = m;
  std::replace(t.begin(), t.end(), '\t', ' ');
  // This space guarantees that a name or an argument at the very end still finds a terminator; the
  // type copy stops one byte short to leave it out.
  t.push_back(' ');
  const size_t space = search_from(t, " ", 1);
  const size_t first_colon = search_from(t, ":", 1);
  size_t w = first_colon == 0 ? space : std::min(space, first_colon);
  result.nom = part(t, 1, w - 1);
  for (char& c : result.nom) {
    if (c == '<') c = 'c';
    if (c == '&') c = '\xE9';
  }
  for (;;) {
    const size_t p = search_from(t, ":", w);
    if (p == 0) break;
    if (p == w || p == w + 1) {
      result.type = part(t, p + 1, t.size() - 1);
      break;
    }
    size_t e = search_from(t, " ", p + 1);
    const size_t comma = search_from(t, ",", p + 1);
    if (comma != 0 && comma < e) e = comma;
    STRING arg = part(t, w + 1, e - 1);
    // For "f v:a:b" the argument is cut back to "v:a" and w lands on the second colon, so the next
    // round takes "b" as the type.
    if (std::count(arg.begin(), arg.end(), ':') > 1) {
      e = search_from(t, ":", p + 1);
      arg = part(t, w + 1, e - 1);
    }
    append(result.arguments, get_attribut_reference(arg, m));
    w = e;
  }
  to_upper_ascii(result.type);
  return result;
}

// One pass; fills the methods or the attributes, whichever is asked for.
void pass(std::string_view s, Visibilite m, ENS_METHODES* methods, ENS_ATTRIBUTS* attributes) {
  const size_t n = s.size();
  size_t pp = 0;
  for (;;) {
    size_t t = pp + 1;
    while (t <= n && !slot_sign(s, t)) ++t;
    if (t > n) return;
    // The search resumes after the sign, not after the slot's end, so slots may overlap: " + a +
    // b:c " gives "a+b" and then "b".
    pp = t;
    const size_t a = t + 1;
    const size_t pa = search_from(s, ":=", a);
    size_t ps = search_from(s, ";", a);
    if (ps == 0) ps = n + 1;
    const size_t end = pa != 0 && pa <= ps ? pa : ps;
    const size_t pr = search_from(s, "<-", a);
    const bool is_method = pr != 0 && pr < end;
    if (is_method && methods != nullptr) methods->items.push_back(method(s, a, pr, m));
    if (!is_method && attributes != nullptr) {
      size_t pe = search_from(s, "=", a);
      if (pe == 0) pe = n + 1;
      // With ":=", pe - 1 is the colon, the same place as end. With a bare "=", the byte before it
      // is lost too: "x:integer=3" yields the type "INTEGE".
      const size_t e2 = std::min(pe - 1, end);
      const STRING text = e2 == 0 ? STRING() : part(s, a, e2 - 1);
      if (text.find(':') == STRING::npos) continue;
      append(*attributes, get_attribut_reference(text, m));
    }
  }
}

}  // namespace

ENS_ATTRIBUTS get_attribut_reference(STRING d, Visibilite m) {
  remove_byte(d, ' ');
  remove_byte(d, '\n');
  ENS_ATTRIBUTS result;
  // The text must hold a colon; pass() skips texts without one, and method() always includes the
  // colon it found.
  const size_t k = search_from(d, ":", 1);
  STRING type = part(d, k + 1, d.size());
  to_upper_ascii(type);
  size_t b = 1;
  // Commas beyond the first colon stay in the type: "a,b:map,list" gives a and b, both typed
  // "MAP,LIST".
  for (size_t comma = search_from(d, ",", b); comma != 0 && comma < k;
       comma = search_from(d, ",", b)) {
    result.items.push_back(ATTRIBUT{part(d, b, comma - 1), type, m});
    b = comma + 1;
  }
  result.items.push_back(ATTRIBUT{part(d, b, k - 1), type, m});
  return result;
}

ENS_METHODES methodes_of_section_reference(std::string_view section, Visibilite m) {
  ENS_METHODES result;
  pass(section, m, &result, nullptr);
  return result;
}

ENS_ATTRIBUTS attributs_of_section_reference(std::string_view section, Visibilite m) {
  ENS_ATTRIBUTS result;
  pass(section, m, nullptr, &result);
  return result;
}

ENS_METHODES parse_methodes_reference(const PARSING& parsing, const STRING& nom) {
  ENS_METHODES result;
  if (parsing.option) return result;
  auto add = [&](std::string_view name, Visibilite m) {
    const STRING section = get_section_reference(parsing, name);
    for (const METHODE& x : methodes_of_section_reference(section, m).items) {
      result.items.push_back(x);
    }
  };
  add("public", Visibilite::PUBLIC);
  if (parsing.ou) return result;
  add("private", Visibilite::PRIVATE);
  add(nom, Visibilite::PROTECTED);
  return result;
}

ENS_ATTRIBUTS parse_attributs_reference(const PARSING& parsing, const STRING& nom) {
  ENS_ATTRIBUTS result;
  if (parsing.option) return result;
  auto add = [&](std::string_view name, Visibilite m) {
    const STRING section = get_section_reference(parsing, name);
    append(result, attributs_of_section_reference(section, m));
  };
  add("public", Visibilite::PUBLIC);
  if (parsing.ou) return result;
  add("private", Visibilite::PRIVATE);
  add(nom, Visibilite::PROTECTED);
  return result;
}

}  // namespace protodiag
