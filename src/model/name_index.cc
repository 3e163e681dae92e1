#include "model/name_index.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace protodiag {
namespace {

// The distance, in look-ups, between the stages of the pipelines below: as
// far ahead as a memory access takes to arrive while the look-ups between
// are served from cache.
constexpr size_t kAhead = 16;
// Holds the hashes computed up to 2 kAhead look-ups ahead; a power of two,
// so that the ring's index is a mask.
constexpr size_t kRing = 4 * kAhead;

uint64_t mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 29);
}

uint64_t load_word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

uint32_t load_half(const char* p) {
  uint32_t half;
  std::memcpy(&half, p, 4);
  return half;
}

uint64_t finish(uint64_t h) {
  h *= 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

// Asks for the cache line holding p without waiting for it; a hint only, so
// an address that turns out not to be needed costs nothing but the fetch.
void prefetch(const void* p) { __builtin_prefetch(p); }

}  // namespace

uint64_t name_hash(std::string_view name) {
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ name.size();
  const char* p = name.data();
  const size_t n = name.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) h = mix(h, load_word(p + i));
  if (i == n) return finish(h);
  // The last bytes: a word that ends with the name, overlapping the one
  // before, or the short name's bytes, read without a call to memcpy.
  if (n >= 8) return finish(mix(h, load_word(p + n - 8)));
  if (n >= 4) return finish(mix(h, load_half(p) | uint64_t{load_half(p + n - 4)} << 32));
  uint64_t word = 0;
  for (size_t k = 0; k < n; ++k) word = word << 8 | static_cast<unsigned char>(p[k]);
  return finish(mix(h, word));
}

NameIndex::NameIndex(const ENS_FICHIERS& fichiers) {
  // At most half full, so that a probe sequence stays short.
  const size_t size = std::bit_ceil(2 * fichiers.size() + 2);
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  // A head and up to 24 bytes per name, as prototype names go: growing the
  // copy on the way would move all of it once more.
  names_.reserve(4 * fichiers.size());

  // A pipeline over the records: while record i is inserted, the slot of
  // record i + kAhead, the name bytes of i + 2 kAhead and the record itself
  // of i + 3 kAhead are on their way. Insertion stays in record order, so
  // that of equal names the last one wins.
  const size_t n = fichiers.size();
  uint64_t hashes[kRing];  // record j's at j % kRing
  auto hash_ahead = [&](size_t j) {
    hashes[j % kRing] = name_hash(fichiers[j].nom);
    prefetch(&slots_[hashes[j % kRing] & mask_]);
  };
  for (size_t j = 0; j < std::min(n, kAhead); ++j) hash_ahead(j);
  for (size_t i = 0; i < n; ++i) {
    if (i + 3 * kAhead < n) prefetch(&fichiers[i + 3 * kAhead].nom);
    if (i + 2 * kAhead < n) prefetch(fichiers[i + 2 * kAhead].nom.data());
    if (i + kAhead < n) hash_ahead(i + kAhead);
    insert(fichiers[i].nom, hashes[i % kRing], static_cast<uint32_t>(i));
  }
}

void NameIndex::insert(std::string_view name, uint64_t hash, uint32_t position) {
  const uint32_t tag = tag_of(hash);
  for (uint64_t s = hash & mask_;; s = (s + 1) & mask_) {
    Slot& slot = slots_[s];
    if (slot.entry == kNone) {
      slot = {static_cast<uint32_t>(names_.size()), tag};
      names_.push_back({position, static_cast<uint32_t>(name.size())});
      const size_t at = names_.size();
      names_.resize(at + (name.size() + sizeof(Head) - 1) / sizeof(Head));
      std::memcpy(names_.data() + at, name.data(), name.size());
      return;
    }
    if (slot.tag == tag && entry_names(slot.entry, name)) {
      Head& head = names_[slot.entry];
      superseded_.push_back(head.position);
      head.position = position;
      return;
    }
  }
}

bool NameIndex::entry_names(uint32_t entry, std::string_view name) const {
  const Head& head = names_[entry];
  return head.length == name.size() && std::memcmp(&head + 1, name.data(), name.size()) == 0;
}

uint32_t NameIndex::find(std::string_view name) const { return find_hashed(name, name_hash(name)); }

uint32_t NameIndex::find_hashed(std::string_view name, uint64_t hash) const {
  const uint32_t tag = tag_of(hash);
  for (uint64_t s = hash & mask_;; s = (s + 1) & mask_) {
    const Slot& slot = slots_[s];
    if (slot.entry == kNone) return kNone;
    if (slot.tag == tag && entry_names(slot.entry, name)) return names_[slot.entry].position;
  }
}

// The same pipeline as the construction's, one stage longer: while names[k]
// is answered, the entry that the slot of names[k + kAhead] points at, the
// slot of names[k + 2 kAhead] and the bytes of names[k + 3 kAhead] (parent
// names live on the heap) are on their way. The answers are then found
// exactly as find finds them, from lines already at hand.
void NameIndex::find_many(std::span<const std::string_view> names,
                          std::span<uint32_t> positions) const {
  assert(names.size() == positions.size());
  const size_t n = names.size();
  uint64_t hashes[kRing];  // names[j]'s at j % kRing
  auto hash_ahead = [&](size_t j) {
    hashes[j % kRing] = name_hash(names[j]);
    prefetch(&slots_[hashes[j % kRing] & mask_]);
  };
  auto entry_ahead = [&](size_t j) {
    const uint64_t hash = hashes[j % kRing];
    prefetch_entry(slots_[hash & mask_], tag_of(hash));
  };
  for (size_t j = 0; j < std::min(n, 3 * kAhead); ++j) prefetch(names[j].data());
  for (size_t j = 0; j < std::min(n, 2 * kAhead); ++j) hash_ahead(j);
  for (size_t j = 0; j < std::min(n, kAhead); ++j) entry_ahead(j);
  for (size_t k = 0; k < n; ++k) {
    if (k + 3 * kAhead < n) prefetch(names[k + 3 * kAhead].data());
    if (k + 2 * kAhead < n) hash_ahead(k + 2 * kAhead);
    if (k + kAhead < n) entry_ahead(k + kAhead);
    positions[k] = find_hashed(names[k], hashes[k % kRing]);
  }
}

void NameIndex::prefetch_entry(const Slot& slot, uint32_t tag) const {
  if (slot.entry == kNone || slot.tag != tag) return;
  // The head, and where a name of up to 24 bytes ends: reading the length
  // first would wait for the very line being asked for.
  prefetch(&names_[slot.entry]);
  prefetch(&names_[std::min<size_t>(slot.entry + 3, names_.size() - 1)]);
}

// While record i is read, the parent list of i + kAhead (a heap block of its
// own) and the record of i + 2 kAhead are on their way.
void append_parent_names(const ENS_FICHIERS& fichiers, size_t first, size_t end,
                         const std::vector<bool>* only, std::vector<std::string_view>& names) {
  const size_t n = fichiers.size();
  for (size_t i = first; i < end; ++i) {
    if (i + 2 * kAhead < n) prefetch(&fichiers[i + 2 * kAhead].parents);
    if (i + kAhead < n) prefetch(fichiers[i + kAhead].parents.data());
    if (only != nullptr && !(*only)[i]) continue;
    for (const STRING& p : fichiers[i].parents) names.emplace_back(p);
  }
}

}  // namespace protodiag
