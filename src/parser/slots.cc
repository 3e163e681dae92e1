#include "parser/slots.h"

#include <algorithm>
#include <utility>

#include "parser/get_section.h"

namespace protodiag {

namespace {

// Positions in this file are 1-based, as in the slot rules; 0 means "none".

// First occurrence of a pattern at or after a position, for positions that
// never decrease: an answer stays valid until the position passes it, so the
// text is searched once over, however many slots ask.
class ForwardSearch {
 public:
  ForwardSearch(std::string_view text, std::string_view pattern) : text_(text), pattern_(pattern) {}

  size_t from(size_t position) {
    if (searched_ && (found_ == 0 || found_ >= position)) return found_;
    found_ = search_from(text_, pattern_, position);
    searched_ = true;
    return found_;
  }

 private:
  std::string_view text_;
  std::string_view pattern_;
  bool searched_ = false;
  size_t found_ = 0;
};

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

bool is_blank(char c) { return c == ' ' || c == '\n'; }

// The section without its spaces and line feeds, with the count of kept bytes
// before two positions that never decrease. An attribute's declaration is
// taken from here: get_attribut removes those bytes anyway, and overlapping
// declarations (slots whose ends lie far away) then cost only what they keep.
class Compacted {
 public:
  explicit Compacted(std::string_view s) : s_(s) {
    kept_.reserve(s.size());
    for (char c : s) {
      if (!is_blank(c)) kept_.push_back(c);
    }
  }

  // The kept bytes of s[first..last_excluded - 1]. Both arguments must not
  // decrease from one call to the next.
  STRING between(size_t first, size_t last_excluded) {
    const size_t from = first_.kept_before(s_, first);
    const size_t to = last_.kept_before(s_, last_excluded);
    return kept_.substr(from, to - from);
  }

 private:
  struct Counter {
    size_t position = 1;
    size_t count = 0;  // kept bytes of s[1..position - 1]
    size_t kept_before(std::string_view s, size_t x) {
      for (; position < x; ++position) count += !is_blank(s[position - 1]);
      return count;
    }
  };

  std::string_view s_;
  STRING kept_;
  Counter first_;
  Counter last_;
};

template <typename List>
void append_all(List& to, List&& from) {
  for (auto& item : from.items) to.items.push_back(std::move(item));
}

// The signature of a method slot: the bytes s[l..r] (the text before its
// "<-", trimmed of spaces) with tabs read as spaces, followed by one more
// space. `last_colon` is the last ":" at or before r (or below l).
class Signature {
 public:
  Signature(std::string_view s, size_t l, size_t r, size_t last_colon)
      : s_(s), l_(l), r_(r), last_colon_(last_colon) {}

  METHODE split(Visibilite visibilite) const {
    METHODE m;
    m.visibilite = visibilite;
    m.type = "void";
    size_t w = l_;
    while (at(w) != ' ' && at(w) != ':') ++w;
    m.nom.reserve(w - l_);
    for (size_t p = l_; p < w; ++p) m.nom.push_back(name_byte(at(p)));
    for (;;) {
      if (last_colon_ < w) break;  // no ":" from w on, known without a scan
      size_t p = w;
      while (p <= r_ && at(p) != ':') ++p;
      if (p > r_) break;
      if (p == w || p == w + 1) {  // the result colon
        m.type = copy(p + 1, r_ + 1);
        break;
      }
      size_t e = p + 1;
      while (at(e) != ' ' && at(e) != ',') ++e;
      // A second ":" in the argument cuts it there (and then opens the type).
      size_t second = p + 1;
      while (second < e && at(second) != ':') ++second;
      e = second;
      append_all(m.arguments, get_attribut(copy(w + 1, e), visibilite));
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
  size_t last_colon_;
};

// For the "<-" positions of the method slots, which never decrease: the last
// byte before it that is not a space, and the last ":" before it.
class ArrowContext {
 public:
  explicit ArrowContext(std::string_view s) : s_(s) {}

  void move_to(size_t pr) {
    if (pr == pr_) return;
    pr_ = pr;
    // S[pr] is "<", so the backward run of spaces never crosses an earlier pr.
    last_non_space_ = pr - 1;
    while (last_non_space_ >= 1 && s_[last_non_space_ - 1] == ' ') --last_non_space_;
    for (; scanned_ < pr - 1; ++scanned_) {
      if (s_[scanned_] == ':') last_colon_ = scanned_ + 1;
    }
  }

  size_t last_non_space() const { return last_non_space_; }
  size_t last_colon() const { return last_colon_; }

 private:
  std::string_view s_;
  size_t pr_ = 0;
  size_t last_non_space_ = 0;
  size_t scanned_ = 0;  // bytes s[1..scanned_] looked at for colons
  size_t last_colon_ = 0;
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

ENS_METHODES methodes_of_section(std::string_view s, Visibilite visibilite) {
  ENS_METHODES result;
  SlotFinder slots(s);
  ArrowContext arrow(s);
  Slot slot;
  while (slots.next(&slot)) {
    if (!slot.method) continue;
    arrow.move_to(slot.pr);
    // Trailing spaces go first, then leading ones; tabs stay.
    const size_t r = std::max(arrow.last_non_space(), slot.a - 1);
    size_t l = slot.a;
    while (l <= r && s[l - 1] == ' ') ++l;
    result.items.push_back(Signature(s, l, r, arrow.last_colon()).split(visibilite));
  }
  return result;
}

ENS_ATTRIBUTS attributs_of_section(std::string_view s, Visibilite visibilite) {
  ENS_ATTRIBUTS result;
  SlotFinder slots(s);
  ForwardSearch equals(s, "=");
  ForwardSearch colon(s, ":");
  Compacted compacted(s);
  Slot slot;
  while (slots.next(&slot)) {
    if (slot.method) continue;
    size_t pe = equals.from(slot.a);
    if (pe == 0) pe = s.size() + 1;
    const size_t e2 = std::min(pe - 1, slot.end);  // the text is s[a..e2 - 1]
    const size_t c = colon.from(slot.a);
    if (c == 0 || c >= e2) continue;  // no ":": not a declaration
    append_all(result, get_attribut(compacted.between(slot.a, e2), visibilite));
  }
  return result;
}

ENS_METHODES parse_methodes(const PARSING& parsing, const STRING& nom) {
  ENS_METHODES result;
  if (parsing.option) return result;
  append_all(result, methodes_of_section(get_section(parsing, "public"), Visibilite::PUBLIC));
  if (parsing.ou) return result;
  append_all(result, methodes_of_section(get_section(parsing, "private"), Visibilite::PRIVATE));
  append_all(result, methodes_of_section(get_section(parsing, nom), Visibilite::PROTECTED));
  return result;
}

ENS_ATTRIBUTS parse_attributs(const PARSING& parsing, const STRING& nom) {
  ENS_ATTRIBUTS result;
  if (parsing.option) return result;
  append_all(result, attributs_of_section(get_section(parsing, "public"), Visibilite::PUBLIC));
  if (parsing.ou) return result;
  append_all(result, attributs_of_section(get_section(parsing, "private"), Visibilite::PRIVATE));
  append_all(result, attributs_of_section(get_section(parsing, nom), Visibilite::PROTECTED));
  return result;
}

}  // namespace protodiag
