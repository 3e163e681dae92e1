// A growable array of box ranks that the spatial index appends its answers
// to. Room is made once per question, for as many ranks as the question can
// find, so that the walks store each rank they pass and keep it or not by
// moving the end, with no test of the capacity per rank.
#ifndef PROTODIAG_LAYOUT_RANK_LIST_H_
#define PROTODIAG_LAYOUT_RANK_LIST_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace protodiag {

class RankList {
 public:
  RankList() = default;
  RankList(std::initializer_list<uint32_t> ranks) {
    for (uint32_t r : ranks) push_back(r);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t operator[](size_t i) const { return data_[i]; }
  const uint32_t* begin() const { return data_.get(); }
  const uint32_t* end() const { return data_.get() + size_; }

  void push_back(uint32_t rank) {
    *room_for(1) = rank;
    ++size_;
  }
  // Precondition: n <= size().
  void truncate(size_t n) { size_ = n; }
  void clear() { size_ = 0; }

  // Makes room for `more` ranks past the end and returns where the next one
  // goes; extend() then says how many were written there.
  uint32_t* room_for(size_t more) {
    if (size_ + more > capacity_) grow(size_ + more);
    return data_.get() + size_;
  }
  // Precondition: n is at most the room last made.
  void extend(size_t n) { size_ += n; }

  std::vector<uint32_t> to_vector() const { return {begin(), end()}; }

 private:
  void grow(size_t least) {
    size_t capacity = capacity_ < 64 ? 64 : capacity_;
    while (capacity < least) capacity *= 2;
    auto data = std::make_unique_for_overwrite<uint32_t[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_ * sizeof(uint32_t));
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<uint32_t[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace protodiag

#endif  // PROTODIAG_LAYOUT_RANK_LIST_H_
