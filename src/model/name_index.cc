#include "model/name_index.h"

#include <bit>
#include <cstring>

namespace protodiag {
namespace {

uint64_t mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 29);
}

}  // namespace

uint64_t name_hash(std::string_view name) {
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ name.size();
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    h = mix(h, word);
  }
  if (i < name.size()) {
    uint64_t word = 0;
    std::memcpy(&word, name.data() + i, name.size() - i);
    h = mix(h, word);
  }
  h *= 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

NameIndex::NameIndex(const ENS_FICHIERS& fichiers) : fichiers_(fichiers) {
  // At most half full, so that a probe sequence stays short.
  const size_t size = std::bit_ceil(2 * fichiers.size() + 2);
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  for (size_t i = 0; i < fichiers.size(); ++i) {
    const std::string_view name = fichiers[i].nom;
    const uint64_t h = name_hash(name);
    const auto tag = static_cast<uint32_t>(h >> 32);
    for (uint64_t s = h & mask_;; s = (s + 1) & mask_) {
      Slot& slot = slots_[s];
      if (slot.position == kNone) {
        slot = {static_cast<uint32_t>(i), tag};
        break;
      }
      if (slot.tag == tag && fichiers_[slot.position].nom == name) {
        slot.position = static_cast<uint32_t>(i);
        break;
      }
    }
  }
}

uint32_t NameIndex::find(std::string_view name) const {
  const uint64_t h = name_hash(name);
  const auto tag = static_cast<uint32_t>(h >> 32);
  for (uint64_t s = h & mask_;; s = (s + 1) & mask_) {
    const Slot& slot = slots_[s];
    if (slot.position == kNone) return kNone;
    if (slot.tag == tag && fichiers_[slot.position].nom == name) return slot.position;
  }
}

}  // namespace protodiag
