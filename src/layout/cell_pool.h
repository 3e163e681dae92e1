// The cells of the placed boxes' grid (see placed_index.h): small lists of
// entries, all kept in one array, each list split into four groups that a
// query takes whole or in part.
//
// A cell is a header (GroupedCell) that the grid keeps where it likes; the
// pool holds the entries. Blocks come in powers of two, and a block freed by
// a cell that outgrew it serves the next cell that grows to its size, so the
// pool never holds more than twice what the cells hold, plus those blocks.
#ifndef PROTODIAG_LAYOUT_CELL_POOL_H_
#define PROTODIAG_LAYOUT_CELL_POOL_H_

#include <array>
#include <cstdint>
#include <vector>

namespace protodiag {

// One box filed in one cell: its rank and whatever the grid keeps beside it.
struct CellEntry {
  uint32_t rank;
  uint32_t extent;
};

inline constexpr int kCellGroups = 4;

// Group g is entries [end[g - 1], end[g]) of the block at `begin` (group 0
// from 0), in no order within the group.
struct GroupedCell {
  uint32_t begin = 0;
  uint32_t capacity = 0;  // 0 before the first entry, then a power of two
  std::array<uint32_t, kCellGroups> end{};

  uint32_t size() const { return end[kCellGroups - 1]; }
  uint32_t group_begin(int group) const { return group == 0 ? 0 : end[group - 1]; }
};

class CellPool {
 public:
  // The cell's entries, group 0 first.
  const CellEntry* entries(const GroupedCell& cell) const { return pool_.data() + cell.begin; }

  // Adds entry at the end of `group`; the later groups each move one entry.
  void insert(GroupedCell& cell, int group, CellEntry entry);
  // Removes the entry of `rank`. Precondition: the cell holds it.
  void remove(GroupedCell& cell, uint32_t rank);
  // Moves the entry of `rank` into `group`, keeping its extent. Precondition:
  // the cell holds it.
  void regroup(GroupedCell& cell, uint32_t rank, int group);

 private:
  void grow(GroupedCell& cell);

  std::vector<CellEntry> pool_;
  std::array<std::vector<uint32_t>, 32> free_blocks_;  // by log2 of the capacity
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_CELL_POOL_H_
