#include "parser/slots.h"

#include <algorithm>
#include <utility>

#include "parser/byte_index.h"
#include "parser/get_section.h"
#include "support/byte_string.h"

namespace protodiag {

namespace {

// Positions in this file are 1-based, as in the slot rules; 0 means "none".

bool is_slot_sign(std::string_view s, size_t x) {
  const char c = s[x - 1];
  if (c != '+' && c != '-' && c != '*') return false;
  const bool has_neighbours = x > 1 && x < s.size();
  if (has_neighbours && s[x - 2] == '\'' && s[x] == '\'') return false;  // a character
  return !(c == '-' && x > 1 && s[x - 2] == '<');                        // an arrow "<-"
}

struct Slot {
  size_t a = 0;    // first byte after the slot sign
  size_t end = 0;  // the ":=" or ";" that ends it, or size + 1
  size_t pr = 0;   // the first "<-" from a, or 0
  bool method = false;
};

// Walks the slots of a section in order.
class SlotFinder {
 public:
  explicit SlotFinder(std::string_view s)
      : s_(s), assign_(s, ":="), semicolon_(s, ";"), arrow_(s, "<-") {}

  bool next(Slot* slot) {
    size_t t = pp_ + 1;
    while (t <= s_.size() && !is_slot_sign(s_, t)) ++t;
    if (t > s_.size()) return false;
    pp_ = t;
    slot->a = t + 1;
    const size_t pa = assign_.from(slot->a);
    size_t ps = semicolon_.from(slot->a);
    if (ps == 0) ps = s_.size() + 1;
    slot->end = pa != 0 && pa <= ps ? pa : ps;
    slot->pr = arrow_.from(slot->a);
    slot->method = slot->pr != 0 && slot->pr < slot->end;
    return true;
  }

 private:
  std::string_view s_;
  ForwardSearch assign_;
  ForwardSearch semicolon_;
  ForwardSearch arrow_;
  size_t pp_ = 0;
};

constexpr ByteClass kBlanks(" \n");             // what get_attribut drops
constexpr ByteClass kSignatureBlanks(" \n\t");  // the same, tabs being read as spaces
constexpr ByteClass kColons(":");
constexpr ByteClass kArgumentEnds(" \t,");

template <typename List>
void append_all(List& to, List&& from) {
  for (auto& item : from.items) to.items.push_back(std::move(item));
}

// What the splitting of method signatures asks of a section.
struct SignatureScanners {
  SignatureScanners(std::string_view s, size_t direct_limit)
      : colons(s, kColons, direct_limit),
        argument_ends(s, kArgumentEnds, direct_limit),
        arguments(s, kSignatureBlanks, direct_limit) {}
  ClassFinder colons;
  ClassFinder argument_ends;
  Squeezer arguments;
};

// The signature of a method slot: the bytes s[l..r] (the text before its
// "<-", trimmed of spaces) with tabs read as spaces, followed by one more
// space at r + 1.
class Signature {
 public:
  Signature(std::string_view s, size_t l, size_t r, SignatureScanners& scanners)
      : s_(s), l_(l), r_(r), scanners_(scanners) {}

  METHODE split(Visibilite visibilite) {
    METHODE m;
    m.visibilite = visibilite;
    m.type = "void";
    size_t w = l_;
    while (at(w) != ' ' && at(w) != ':') ++w;
    m.nom.reserve(w - l_);
    for (size_t p = l_; p < w; ++p) m.nom.push_back(name_byte(at(p)));
    for (;;) {
      const size_t p = scanners_.colons.find(w, r_);
      if (p > r_) break;           // no ":" from w on
      if (p == w || p == w + 1) {  // the result colon
        m.type = copy(p + 1, r_ + 1);
        break;
      }
      // The argument ends at the next space or comma (the appended space at
      // the latest), or at a second ":", which then opens the result type.
      size_t e = scanners_.argument_ends.find(p + 1, r_);
      e = scanners_.colons.find(p + 1, e - 1);
      append_all(m.arguments, get_attribut(scanners_.arguments.kept(w + 1, e), visibilite));
      w = e;
    }
    to_upper_ascii(m.type);
    return m;
  }

 private:
  // The byte at position p, for l <= p <= r + 1.
  char at(size_t p) const {
    if (p > r_) return ' ';  // the appended space
    const char c = s_[p - 1];
    return c == '\t' ? ' ' : c;
  }

  static char name_byte(char c) {
    if (c == '<') return 'c';
    if (c == '&') return '\xE9';
    return c;
  }

  STRING copy(size_t first, size_t last_excluded) const {
    STRING out;
    if (first >= last_excluded) return out;
    out.reserve(last_excluded - first);
    for (size_t p = first; p < last_excluded; ++p) out.push_back(at(p));
    return out;
  }

  std::string_view s_;
  size_t l_;
  size_t r_;
  SignatureScanners& scanners_;
};

// For the "<-" positions of the method slots, which never decrease: the last
// byte before it that is not a space.
class TrailingSpaces {
 public:
  explicit TrailingSpaces(std::string_view s) : s_(s) {}

  size_t last_non_space_before(size_t pr) {
    if (pr == pr_) return last_non_space_;
    pr_ = pr;
    // s[pr] is "<", so the backward run of spaces never crosses an earlier pr.
    last_non_space_ = pr - 1;
    while (last_non_space_ >= 1 && s_[last_non_space_ - 1] == ' ') --last_non_space_;
    return last_non_space_;
  }

 private:
  std::string_view s_;
  size_t pr_ = 0;
  size_t last_non_space_ = 0;
};

}  // namespace

ENS_ATTRIBUTS get_attribut(STRING declaration, Visibilite visibilite) {
  STRING& d = declaration;
  remove_byte(d, ' ');
  remove_byte(d, '\n');
  ENS_ATTRIBUTS result;
  const size_t k = d.find(':');
  if (k == STRING::npos) return result;  // callers never pass such a text
  STRING type = d.substr(k + 1);
  to_upper_ascii(type);
  size_t b = 0;
  for (;;) {
    const size_t comma = d.find(',', b);
    if (comma == STRING::npos || comma >= k) break;
    result.items.push_back(ATTRIBUT{d.substr(b, comma - b), type, visibilite});
    b = comma + 1;
  }
  result.items.push_back(ATTRIBUT{d.substr(b, k - b), std::move(type), visibilite});
  return result;
}

ENS_METHODES methodes_of_section(std::string_view s, Visibilite visibilite,
                                 size_t direct_scan_limit) {
  ENS_METHODES result;
  SlotFinder slots(s);
  TrailingSpaces trailing(s);
  SignatureScanners scanners(s, std::max<size_t>(direct_scan_limit, 1));
  Slot slot;
  while (slots.next(&slot)) {
    if (!slot.method) continue;
    // Trailing spaces go first, then leading ones; tabs stay.
    const size_t r = std::max(trailing.last_non_space_before(slot.pr), slot.a - 1);
    size_t l = slot.a;
    while (l <= r && s[l - 1] == ' ') ++l;
    result.items.push_back(Signature(s, l, r, scanners).split(visibilite));
  }
  return result;
}

ENS_ATTRIBUTS attributs_of_section(std::string_view s, Visibilite visibilite,
                                   size_t direct_scan_limit) {
  ENS_ATTRIBUTS result;
  SlotFinder slots(s);
  ForwardSearch equals(s, "=");
  ForwardSearch colon(s, ":");
  Squeezer declarations(s, kBlanks, std::max<size_t>(direct_scan_limit, 1));
  Slot slot;
  while (slots.next(&slot)) {
    if (slot.method) continue;
    size_t pe = equals.from(slot.a);
    if (pe == 0) pe = s.size() + 1;
    const size_t e2 = std::min(pe - 1, slot.end);  // the text is s[a..e2 - 1]
    const size_t c = colon.from(slot.a);
    if (c == 0 || c >= e2) continue;  // no ":": not a declaration
    append_all(result, get_attribut(declarations.kept(slot.a, e2), visibilite));
  }
  return result;
}

namespace {

// The section order and option rules, shared by methods and attributes:
// `of_section(text, visibilite)` gives the slots of one section.
template <typename List, typename OfSection>
List slots_of_phases(const PARSING& parsing, const STRING& nom, OfSection of_section) {
  List result;
  if (parsing.option) return result;
  append_all(result, of_section(get_section(parsing, "public"), Visibilite::PUBLIC));
  if (parsing.ou) return result;
  append_all(result, of_section(get_section(parsing, "private"), Visibilite::PRIVATE));
  append_all(result, of_section(get_section(parsing, nom), Visibilite::PROTECTED));
  return result;
}

}  // namespace

void parse_slots(const PARSING& parsing, const STRING& nom, ENS_METHODES* methodes,
                 ENS_ATTRIBUTS* attributs) {
  *methodes = ENS_METHODES();
  *attributs = ENS_ATTRIBUTS();
  if (parsing.option) return;
  auto phase = [&](std::string_view name, Visibilite visibilite) {
    const STRING section = get_section(parsing, name);
    append_all(*methodes, methodes_of_section(section, visibilite));
    append_all(*attributs, attributs_of_section(section, visibilite));
  };
  phase("public", Visibilite::PUBLIC);
  if (parsing.ou) return;
  phase("private", Visibilite::PRIVATE);
  phase(nom, Visibilite::PROTECTED);
}

ENS_METHODES parse_methodes(const PARSING& parsing, const STRING& nom) {
  return slots_of_phases<ENS_METHODES>(parsing, nom, [](std::string_view text, Visibilite m) {
    return methodes_of_section(text, m);
  });
}

ENS_ATTRIBUTS parse_attributs(const PARSING& parsing, const STRING& nom) {
  return slots_of_phases<ENS_ATTRIBUTS>(parsing, nom, [](std::string_view text, Visibilite m) {
    return attributs_of_section(text, m);
  });
}

}  // namespace protodiag
