#include "layout/wave.h"

#include <algorithm>
#include <functional>

namespace protodiag {
namespace {

// Raises every box of a right pair with X that X's zone reaches, with X at
// x, to the end of that zone. False where (*) fails for X at x (and so for
// X where it ends, at x or further right), where a box being adjusted is
// met, or past the most pushes. The index holds every box at x0 meanwhile.
bool raise_from(const PlacedIndex& index, uint32_t x_rank, int64_t x, const uint32_t* conflicts,
                size_t count, uint32_t root, int64_t most_pushes, int64_t& pushes, WaveScratch& s) {
  const int64_t zone_start0 = index.x(x_rank) - kZoneMargin;
  const int64_t target = x + index.width(x_rank) + kZoneMargin;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t y = conflicts[i];
    if (y == root) continue;
    const int64_t y0 = index.x(y);
    if (y0 + index.width(y) <= zone_start0) continue;  // a left pair
    WaveScratch::Box& box = s.boxes[y];
    if (y0 < x - kZoneMargin || box.on_stack != 0) return false;
    const bool touched = box.stamp == s.wave;
    const int64_t y_now = touched ? box.x : y0;
    if (y_now >= target) continue;
    pushes += target - y_now;
    if (pushes > most_pushes) return false;
    if (!touched) {
      box.stamp = s.wave;
      s.touched.push_back(y);
    }
    box.x = target;
    s.raised.emplace_back(target, y);
  }
  return true;
}

// Puts `entry` at the top of the heap `work` (least first) in place of the
// one there, and moves it down to where it belongs.
void sift_down(std::vector<std::pair<int64_t, uint32_t>>& work,
               const std::pair<int64_t, uint32_t>& entry) {
  const size_t n = work.size();
  size_t at = 0;
  while (true) {
    size_t child = 2 * at + 1;
    if (child >= n) break;
    if (child + 1 < n && work[child + 1] < work[child]) ++child;
    if (!(work[child] < entry)) break;
    work[at] = work[child];
    at = child;
  }
  work[at] = entry;
}

// The next box to look from: the one just raised when it is the only one
// and lies no further right than any waiting (most steps of a cascade),
// else the least of all; false when none is left.
bool take_next(WaveScratch& s, std::pair<int64_t, uint32_t>& next) {
  if (s.raised.size() == 1) {
    const std::pair<int64_t, uint32_t> raised = s.raised[0];
    s.raised.clear();
    if (s.work.empty() || raised.first <= s.work.front().first) {
      next = raised;
      return true;
    }
    // The least waiting goes next and the raised box takes its place: one
    // sift down, where a push and a pop would make two.
    next = s.work.front();
    sift_down(s.work, raised);
    return true;
  }
  for (const auto& raised : s.raised) {
    s.work.push_back(raised);
    std::push_heap(s.work.begin(), s.work.end(), std::greater<>());
  }
  s.raised.clear();
  if (s.work.empty()) return false;
  std::pop_heap(s.work.begin(), s.work.end(), std::greater<>());
  next = s.work.back();
  s.work.pop_back();
  return true;
}

// Follows the raises to their end, least x first, so that each box is
// mostly looked from once; false as raise_from, or past `stop_past` boxes.
bool raise_all(const PlacedIndex& index, uint32_t root, int64_t most_pushes, size_t stop_past,
               int64_t& pushes, WaveScratch& s) {
  std::pair<int64_t, uint32_t> next;
  while (take_next(s, next)) {
    if (s.touched.size() > stop_past) return false;
    const auto [x, y] = next;
    if (x != s.boxes[y].x) continue;  // raised again since: the later entry stands
    // The boxes whose x0 span meets the pixels from y's zone start at x0 to
    // its zone end at x: those that its zone reaches, and those that (*) is
    // about.
    s.found.clear();
    index.list_zone(y, index.x(y) - kZoneMargin, x + index.width(y) + kZoneMargin, &s.found);
    if (!raise_from(index, y, x, s.found.begin(), s.found.size(), root, most_pushes, pushes, s)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void WaveScratch::begin(size_t count) {
  if (boxes.size() >= count) return;
  boxes.resize(count, Box{0, 0, 0, 0});
}

Wave settle_wave(PlacedIndex& index, uint32_t root, const uint32_t* root_conflicts, size_t count,
                 int64_t most_pushes, WaveScratch& s, MoveJournal* journal, WavePace::Try what) {
  if (++s.wave == 0) {
    for (WaveScratch::Box& box : s.boxes) box.stamp = 0;
    s.wave = 1;
  }
  s.touched.clear();
  s.work.clear();
  s.raised.clear();
  const size_t stop_past = what == WavePace::Try::kSmall ? WavePace::kLarge : SIZE_MAX;
  int64_t pushes = 0;
  const bool settled =
      raise_from(index, root, index.x(root), root_conflicts, count, root, most_pushes, pushes, s) &&
      raise_all(index, root, most_pushes, stop_past, pushes, s);
  const bool large = s.touched.size() > WavePace::kLarge;
  if (!settled) return {false, large, 0, 0};
  const Wave wave{true, large, static_cast<int64_t>(s.touched.size()), pushes};
  if (large && what == WavePace::Try::kMeasure) return wave;
  // Right to left, as the boxes were reached left to right (mostly): each
  // moves into room already made, and the rows need little reordering.
  for (auto it = s.touched.rbegin(); it != s.touched.rend(); ++it) {
    if (journal != nullptr) journal->note(*it, index.x(*it));
    index.move(*it, s.boxes[*it].x);
  }
  return wave;
}

}  // namespace protodiag
