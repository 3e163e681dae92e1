#include "layout/cell_pool.h"

#include <algorithm>
#include <bit>

namespace protodiag {

void CellPool::grow(GroupedCell& cell) {
  const uint32_t capacity = cell.capacity == 0 ? 2 : 2 * cell.capacity;
  std::vector<uint32_t>& spare = free_blocks_[std::countr_zero(capacity)];
  uint32_t begin = 0;
  if (spare.empty()) {
    begin = static_cast<uint32_t>(pool_.size());
    pool_.resize(pool_.size() + capacity);
  } else {
    begin = spare.back();
    spare.pop_back();
  }
  std::copy_n(pool_.begin() + cell.begin, cell.size(), pool_.begin() + begin);
  if (cell.capacity != 0) free_blocks_[std::countr_zero(cell.capacity)].push_back(cell.begin);
  cell.begin = begin;
  cell.capacity = capacity;
}

void CellPool::insert(GroupedCell& cell, int group, CellEntry entry) {
  if (cell.size() == cell.capacity) grow(cell);
  CellEntry* e = pool_.data() + cell.begin;
  // The free slot walks down from the end: each later group gives its
  // first entry to the slot past its last.
  uint32_t free = cell.size();
  for (int g = kCellGroups - 1; g > group; --g) {
    const uint32_t first = cell.group_begin(g);
    e[free] = e[first];
    free = first;
    ++cell.end[g];
  }
  e[free] = entry;
  ++cell.end[group];
}

void CellPool::remove(GroupedCell& cell, uint32_t rank) {
  CellEntry* e = pool_.data() + cell.begin;
  const uint32_t at = static_cast<uint32_t>(
      std::find_if(e, e + cell.size(), [rank](const CellEntry& x) { return x.rank == rank; }) - e);
  int group = 0;
  while (at >= cell.end[group]) ++group;
  // The hole walks up to the end: each group from this one on gives its
  // last entry to the hole and ends one slot earlier.
  uint32_t hole = at;
  for (int g = group; g < kCellGroups; ++g) {
    const uint32_t last = cell.end[g] - 1;
    e[hole] = e[last];
    hole = last;
    --cell.end[g];
  }
}

void CellPool::regroup(GroupedCell& cell, uint32_t rank, int group) {
  const CellEntry* e = entries(cell);
  const CellEntry kept =
      *std::find_if(e, e + cell.size(), [rank](const CellEntry& x) { return x.rank == rank; });
  remove(cell, rank);
  insert(cell, group, kept);
}

}  // namespace protodiag
