/*
 * Makes one pass over a section to fill a table with an entry per block, so that a later lookup
 * scans at most one block. NextInClass records positions; Squeezed records counts into its copy of
 * the kept bytes, which turns a stretch into a substring between two counts. Squeezer copies short
 * stretches directly and builds its Squeezed at the first long one, then reuses it.
 */
#include "parser/byte_index.h"

namespace protodiag {

NextInClass::NextInClass(std::string_view s, const ByteClass& members) : s_(s), members_(members) {
  // next() reads the entry after x's block, and x may be size + 1. With 128 bytes, x = 129 reads
  // next_[3], the last of 4 entries.
  next_.assign(s.size() / kByteIndexBlock + 2, s.size() + 1);
  size_t next = s.size() + 1;
  for (size_t i = s.size(); i-- > 0;) {
    if (members.has(s[i])) next = i + 1;
    if (i % kByteIndexBlock == 0) next_[i / kByteIndexBlock] = next;
  }
}

Squeezed::Squeezed(std::string_view s, const ByteClass& dropped) : s_(s), dropped_(dropped) {
  kept_.reserve(s.size());
  kept_before_block_.reserve(s.size() / kByteIndexBlock + 1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (i % kByteIndexBlock == 0) kept_before_block_.push_back(kept_.size());
    if (!dropped.has(s[i])) kept_.push_back(s[i]);
  }
  // Position size + 1 then starts a block the loop never reached: with 64 bytes, kept_before(65)
  // reads entry 1.
  if (s.size() % kByteIndexBlock == 0) kept_before_block_.push_back(kept_.size());
}

STRING Squeezed::kept(size_t first, size_t last_excluded) const {
  if (first >= last_excluded) return STRING();
  const size_t from = kept_before(first);
  return kept_.substr(from, kept_before(last_excluded) - from);
}

size_t Squeezed::kept_before(size_t x) const {
  const size_t block = (x - 1) / kByteIndexBlock;
  size_t count = kept_before_block_[block];
  for (size_t p = block * kByteIndexBlock + 1; p < x; ++p) count += !dropped_.has(s_[p - 1]);
  return count;
}

STRING Squeezer::kept(size_t first, size_t last_excluded) {
  if (first >= last_excluded) return STRING();
  if (last_excluded - first > direct_limit_) {
    if (!index_) index_.emplace(s_, dropped_);
    return index_->kept(first, last_excluded);
  }
  STRING out;
  for (size_t p = first; p < last_excluded; ++p) {
    if (!dropped_.has(s_[p - 1])) out.push_back(s_[p - 1]);
  }
  return out;
}

}  // namespace protodiag
