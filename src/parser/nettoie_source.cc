#include "parser/nettoie_source.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace protodiag {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The cleaned text is built in `out` while `in` is read once. At any moment
// the text that the removing scan would hold is `out` followed by the unread
// rest in[i..]: literals and comments are removed from the unread rest, and a
// group is removed from the end of `out`, where it was copied, once its
// closing parenthesis is read. So the byte before the scan position is
// out.back(), and the byte after it is in[i + 1].
class Cleaner {
 public:
  explicit Cleaner(std::string_view in) : in_(in) {
    out_.reserve(in.size());
    last_closing_quote_ = find_last_closing_quote();
    last_comment_end_ = in.size() < 2 ? kNone : in.rfind("*/");
  }

  STRING run() {
    while (i_ < in_.size()) {
      copy_plain_run();
      if (i_ < in_.size()) step();
    }
    return std::move(out_);
  }

 private:
  // Bytes that no rule looks at stay as they are; copying them in one go
  // spares the byte-by-byte tests on the bulk of a file.
  static bool is_special(char c) { return c == '"' || c == '/' || c == '(' || c == ')'; }

  void copy_plain_run() {
    const size_t j = next_special(i_);
    out_.append(in_.substr(i_, j - i_));
    i_ = j;
  }

  // The first special byte at or after j, or the size. Eight bytes at a
  // time where the machine is little-endian: for each special value, a byte
  // of x ^ value is zero exactly where it occurs, and (v - 0x01..) & ~v &
  // 0x80.. marks the lowest zero byte of v exactly (a borrow can only mark
  // bytes above it), so the lowest mark over the four values is the first
  // special byte of the word.
  size_t next_special(size_t j) const {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr uint64_t kOnes = 0x0101010101010101ULL;
      constexpr uint64_t kHighs = 0x8080808080808080ULL;
      auto zero_bytes = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
      for (; j + 8 <= in_.size(); j += 8) {
        uint64_t x;
        std::memcpy(&x, in_.data() + j, 8);
        const uint64_t marks = zero_bytes(x ^ (kOnes * '"')) | zero_bytes(x ^ (kOnes * '/')) |
                               zero_bytes(x ^ (kOnes * '(')) | zero_bytes(x ^ (kOnes * ')'));
        if (marks != 0) return j + static_cast<size_t>(std::countr_zero(marks)) / 8;
      }
    }
    while (j < in_.size() && !is_special(in_[j])) ++j;
    return j;
  }

  void step() {
    const char c = in_[i_];
    if (c == '"' && !after_backslash() && !in_char_literal()) return string_literal();
    if (c == '/' && next_is('/')) return line_comment();
    if (c == '/' && next_is('*')) return block_comment();
    if (c == '(' && !in_char_literal()) {
      if (depth_ == 0) group_start_ = out_.size();
      ++depth_;
      return keep();
    }
    if (c == ')' && !in_char_literal()) {
      --depth_;
      if (depth_ != 0) return keep();
      // The group goes, both parentheses included. The byte after it, often
      // the ";" or ":" that ends a declaration, stays and is scanned next,
      // beside the byte that stood before the group.
      out_.resize(group_start_);
      ++i_;
      return;
    }
    keep();
  }

  void keep() { out_.push_back(in_[i_++]); }

  bool next_is(char c) const { return i_ + 1 < in_.size() && in_[i_ + 1] == c; }
  bool after_backslash() const { return !out_.empty() && out_.back() == '\\'; }
  bool in_char_literal() const { return !out_.empty() && out_.back() == '\'' && next_is('\''); }

  // A double quote at in[q], q beyond the scan position, closes a literal when
  // neither its neighbours make it escaped nor a character: both neighbours
  // lie in the unread rest, which no removal has touched.
  bool closes_literal(size_t q) const {
    if (in_[q] != '"') return false;
    if (in_[q - 1] == '\\') return false;
    return !(in_[q - 1] == '\'' && q + 1 < in_.size() && in_[q + 1] == '\'');
  }

  size_t find_last_closing_quote() const {
    for (size_t q = in_.size(); q-- > 1;) {
      if (closes_literal(q)) return q;
    }
    return kNone;
  }

  void string_literal() {
    // Without a closing quote further on, the quote stays as a plain byte.
    // Knowing the last closing quote keeps this test constant-time, so that
    // many unclosed quotes do not each rescan the rest of the text.
    if (last_closing_quote_ == kNone || last_closing_quote_ <= i_) return keep();
    size_t q = i_ + 1;
    while (!closes_literal(q)) ++q;
    i_ = q + 1;
  }

  void line_comment() {
    // Everything up to the line feed goes; the line feed is scanned next.
    size_t q = in_.find('\n', i_ + 2);
    i_ = q == std::string_view::npos ? in_.size() : q;
  }

  void block_comment() {
    if (last_comment_end_ == kNone || last_comment_end_ < i_ + 2) return keep();
    size_t q = in_.find("*/", i_ + 2);
    i_ = q + 2;
  }

  std::string_view in_;
  STRING out_;
  size_t i_ = 0;
  long long depth_ = 0;  // signed: a stray ")" takes it below zero
  size_t group_start_ = 0;
  size_t last_closing_quote_;
  size_t last_comment_end_;
};

}  // namespace

void nettoie_source(PARSING& parsing) { parsing.contenu = Cleaner(parsing.contenu).run(); }

}  // namespace protodiag
