#include "parser/get_section.h"

#include <cstddef>
#include <vector>

namespace protodiag {

namespace {

constexpr std::string_view kKeyword = "section";
constexpr size_t kKeywordSize = kKeyword.size();

bool is_blank(char c) { return c == ' ' || c == '\n'; }

// Answers "does the name occur at index j?" for increasing j with one
// Knuth-Morris-Pratt scan of the text, so that a long name compared after
// many "section" words does not cost the name's length at each of them.
class NameMatcher {
 public:
  NameMatcher(std::string_view text, std::string_view name) : text_(text), name_(name) {
    failure_.assign(name.size() + 1, 0);
    size_t k = 0;
    for (size_t q = 1; q < name.size(); ++q) {
      while (k > 0 && name[q] != name[k]) k = failure_[k];
      if (name[q] == name[k]) ++k;
      failure_[q + 1] = k;
    }
  }

  // Precondition: j does not decrease from one call to the next.
  bool occurs_at(size_t j) {
    if (name_.empty()) return true;
    const size_t last = j + name_.size() - 1;  // index of the name's last byte
    if (last >= text_.size()) return false;
    // Bytes before j matter only to a match still open there; when none of
    // them has been read, start afresh at j rather than feeding the gap.
    if (scanned_ <= j) {
      scanned_ = j;
      matched_ = 0;
    }
    while (scanned_ <= last) {
      const char c = text_[scanned_];
      while (matched_ > 0 && (matched_ == name_.size() || name_[matched_] != c)) {
        matched_ = failure_[matched_];
      }
      if (name_[matched_] == c) ++matched_;
      ++scanned_;
    }
    return matched_ == name_.size();
  }

 private:
  std::string_view text_;
  std::string_view name_;
  std::vector<size_t> failure_;  // failure_[m]: longest proper border of name[0..m)
  size_t scanned_ = 0;           // text[0..scanned_) has been fed
  size_t matched_ = 0;           // longest prefix of the name ending at scanned_ - 1
};

// Index of the first "section" at or after `from` that stands between blanks
// (it needs a byte after it), or npos.
size_t find_closing_keyword(std::string_view text, size_t from) {
  for (size_t q = text.find(kKeyword, from); q != std::string_view::npos;
       q = text.find(kKeyword, q + kKeywordSize)) {
    if (q > 0 && is_blank(text[q - 1]) && q + kKeywordSize < text.size() &&
        is_blank(text[q + kKeywordSize])) {
      return q;
    }
  }
  return std::string_view::npos;
}

}  // namespace

STRING get_section(const PARSING& parsing, std::string_view name) {
  const std::string_view text = parsing.contenu;
  STRING lowered(name);
  to_lower_ascii(lowered);
  NameMatcher matcher(text, lowered);

  STRING result;
  // Positions below are 1-based like the rule they follow; `start` 0 means
  // "from the first byte".
  size_t start = 0;
  for (;;) {
    const size_t found = search_from(text, kKeyword, start);
    if (found == 0) return result;
    size_t j = found + kKeywordSize;  // 1-based, just after the keyword
    while (j <= text.size() && is_blank(text[j - 1])) ++j;
    if (!matcher.occurs_at(j - 1)) {
      // The start moves by 8 until it passes `found`; every start in between
      // finds this same occurrence and rejects it again, so jump at once.
      start += 8 * ((found - start) / 8 + 1);
      continue;
    }
    const size_t body = j + lowered.size();  // 1-based
    const size_t closing = find_closing_keyword(text, body - 1);
    size_t body_end;  // 1-based, exclusive
    size_t next_start;
    if (closing != std::string_view::npos) {
      body_end = closing + 1;
      next_start = closing + 1;
    } else {
      body_end = text.size();  // the last byte never belongs to a body
      next_start = text.size();
    }
    if (body < body_end) result.append(text.substr(body - 1, body_end - body));
    start = next_start;
  }
}

}  // namespace protodiag
