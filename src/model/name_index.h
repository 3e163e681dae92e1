// Positions of prototype records by name, for the consolidation and the
// layout's parent lists: an open-addressing table of 32-bit entries with a
// part of each name's hash beside it, so that a look-up reads one or two
// slots of a flat array and compares a name only when the hash parts agree.
// A node-based map costs an allocation and a pointer walk per name, which
// decides the time of a large tree.
//
// The index keeps its own packed copy of the names, each beside its
// position: a confirming compare then reads a few bytes next to the last
// compare's rather than a far record and the heap block of its name, which
// is what a large tree's look-ups would otherwise wait for. For the same
// reason the look-ups of many names are best asked together (find_many):
// the memory of the next ones is fetched while the first are answered.
#ifndef PROTODIAG_MODEL_NAME_INDEX_H_
#define PROTODIAG_MODEL_NAME_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace protodiag {

class NameIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Indexes the names of fichiers; of equal names the last position is kept.
  // The records are not referred to afterwards. Fewer than 2^32 - 1 records,
  // and less than 16 GiB of names.
  explicit NameIndex(const ENS_FICHIERS& fichiers);

  // The position indexed for the name, kNone when no record bears it.
  uint32_t find(std::string_view name) const;

  // positions[k] = find(names[k]) for every k; positions is as long as
  // names. The names' bytes must stay put during the call.
  void find_many(std::span<const std::string_view> names, std::span<uint32_t> positions) const;

  // The positions whose name a later record bears (so that find never gives
  // them), in no particular order: what the consolidation removes.
  const std::vector<uint32_t>& superseded() const { return superseded_; }

 private:
  struct Slot {
    uint32_t entry = kNone;  // into names_, kNone when the slot is free
    uint32_t tag = 0;        // the hash's high half
  };
  // An entry of names_: a head, then the name's bytes in as many more
  // elements as they fill.
  struct Head {
    uint32_t position;
    uint32_t length;
  };

  void insert(std::string_view name, uint64_t hash, uint32_t position);
  uint32_t find_hashed(std::string_view name, uint64_t hash) const;
  bool entry_names(uint32_t entry, std::string_view name) const;
  void prefetch_entry(const Slot& slot, uint32_t tag) const;

  std::vector<Slot> slots_;
  uint64_t mask_ = 0;
  std::vector<Head> names_;
  std::vector<uint32_t> superseded_;
};

// Appends views of the parent names of fichiers[first, end), in list order,
// for find_many; with `only`, of the records i with (*only)[i] alone. The
// records are read ahead of time, as find_many reads its names.
void append_parent_names(const ENS_FICHIERS& fichiers, size_t first, size_t end,
                         const std::vector<bool>* only, std::vector<std::string_view>& names);

// Looks the parent names of fichiers up with find_many, a run of records at
// a time: runs long enough for the look-ups' pipeline to run full, short
// enough that a run's records and lists are still in cache when the caller
// uses the answers. Calls visit(first, end, found) for each run [first,
// end) in order, found holding index.find(p) for the parents p of the run's
// records in list order (of the records i with (*only)[i] alone, with
// `only`). visit may change the run's parent lists.
template <typename Visit>
void find_parents_by_run(const NameIndex& index, const ENS_FICHIERS& fichiers,
                         const std::vector<bool>* only, Visit&& visit) {
  constexpr size_t kRun = 256;
  std::vector<std::string_view> names;
  std::vector<uint32_t> found;
  for (size_t first = 0; first < fichiers.size(); first += kRun) {
    const size_t end = std::min(fichiers.size(), first + kRun);
    names.clear();
    append_parent_names(fichiers, first, end, only, names);
    found.resize(names.size());
    index.find_many(names, found);
    visit(first, end, std::span<const uint32_t>(found));
  }
}

// The hash the index uses; the same bytes give the same value on every run.
uint64_t name_hash(std::string_view name);

}  // namespace protodiag

#endif  // PROTODIAG_MODEL_NAME_INDEX_H_
