// Positions of prototype records by name, for the consolidation and the
// layout's parent lists: an open-addressing table of 32-bit positions with a
// part of each name's hash beside it, so that a look-up reads one or two
// slots of a flat array and compares a name only when the hash parts agree.
// A node-based map costs an allocation and a pointer walk per name, which
// decides the time of a large tree.
#ifndef PROTODIAG_MODEL_NAME_INDEX_H_
#define PROTODIAG_MODEL_NAME_INDEX_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace protodiag {

class NameIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Indexes the names of fichiers; of equal names the last position is kept.
  // The records must outlive the index and keep their names. Fewer than
  // 2^32 - 1 records.
  explicit NameIndex(const ENS_FICHIERS& fichiers);

  // The position indexed for the name, kNone when no record bears it.
  uint32_t find(std::string_view name) const;

 private:
  struct Slot {
    uint32_t position = kNone;
    uint32_t tag = 0;  // the hash's high half
  };

  const ENS_FICHIERS& fichiers_;
  std::vector<Slot> slots_;
  uint64_t mask_ = 0;
};

// The hash the index uses; the same bytes give the same value on every run.
uint64_t name_hash(std::string_view name);

}  // namespace protodiag

#endif  // PROTODIAG_MODEL_NAME_INDEX_H_
