// Questions about one class of bytes of a section (a set such as "space and
// line feed"): where the next byte of the class is, and what a stretch of the
// section keeps once the bytes of the class are dropped. The slot passes ask
// them from positions in any order (slots overlap: a slot runs to its ":=" or
// ";", past later slot signs), many times over one long stretch in the worst
// case, so each answer costs a constant once an index is built.
//
// Positions are 1-based, as in the slot rules. Every class here keeps a view
// of the section and a reference to the ByteClass: both must outlive it.
#ifndef PROTODIAG_PARSER_BYTE_INDEX_H_
#define PROTODIAG_PARSER_BYTE_INDEX_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "support/byte_string.h"

namespace protodiag {

// A class of bytes, as a set.
class ByteClass {
 public:
  explicit constexpr ByteClass(std::string_view members) {
    for (char c : members) in_[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool has(char c) const { return in_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> in_{};
};

// The indexes below cut the section into blocks of this many bytes.
constexpr size_t kByteIndexBlock = 64;

// The first position at or after x that holds a byte of the class, in
// constant time (a scan of at most one block), for any x in 1..size + 1.
class NextInClass {
 public:
  NextInClass(std::string_view s, const ByteClass& members);

  // First position >= x whose byte is in the class; size + 1 when none.
  size_t next(size_t x) const {
    const size_t block_end = std::min(((x - 1) / kByteIndexBlock + 1) * kByteIndexBlock, s_.size());
    for (size_t p = x; p <= block_end; ++p) {
      if (members_.has(s_[p - 1])) return p;
    }
    return next_[(x - 1) / kByteIndexBlock + 1];
  }

 private:
  std::string_view s_;
  const ByteClass& members_;
  std::vector<size_t> next_;  // next_[b]: first in-class position in block b or later
};

// The section without one class of bytes, and the kept bytes of any stretch
// of it in time proportional to what the stretch keeps (plus one block).
class Squeezed {
 public:
  Squeezed(std::string_view s, const ByteClass& dropped);

  // The kept bytes of positions first..last_excluded - 1 (both in 1..size + 1).
  STRING kept(size_t first, size_t last_excluded) const;

 private:
  size_t kept_before(size_t x) const;

  std::string_view s_;
  const ByteClass& dropped_;
  STRING kept_;
  std::vector<size_t> kept_before_block_;  // kept bytes before each block
};

// Finds bytes of one class between two positions. Scans of up to
// `direct_limit` bytes are made directly; a longer one uses a NextInClass of
// the whole section, built the first time one is needed. Ordinary slots never
// need it; it is there for sections where many overlapping slots share one
// long stretch, so that each of them costs a constant.
class ClassFinder {
 public:
  ClassFinder(std::string_view s, const ByteClass& members, size_t direct_limit)
      : s_(s), members_(members), direct_limit_(direct_limit) {}

  // First position in x..limit (limit <= size) whose byte is in the class;
  // limit + 1 when there is none.
  size_t find(size_t x, size_t limit) {
    const size_t short_end = std::min(limit, x + direct_limit_ - 1);
    for (size_t p = x; p <= short_end; ++p) {
      if (members_.has(s_[p - 1])) return p;
    }
    if (short_end >= limit) return limit + 1;
    if (!index_) index_.emplace(s_, members_);
    return std::min(index_->next(short_end + 1), limit + 1);
  }

 private:
  std::string_view s_;
  const ByteClass& members_;
  size_t direct_limit_;
  std::optional<NextInClass> index_;
};

// Copies stretches of a section without the bytes of one class; like
// ClassFinder, directly for stretches of up to `direct_limit` bytes and from
// a Squeezed for longer ones.
class Squeezer {
 public:
  Squeezer(std::string_view s, const ByteClass& dropped, size_t direct_limit)
      : s_(s), dropped_(dropped), direct_limit_(direct_limit) {}

  // The kept bytes of positions first..last_excluded - 1.
  STRING kept(size_t first, size_t last_excluded);

 private:
  std::string_view s_;
  const ByteClass& dropped_;
  size_t direct_limit_;
  std::optional<Squeezed> index_;
};

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_BYTE_INDEX_H_
