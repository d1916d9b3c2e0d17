// The best pairs of a dictionary attack, kept as the workers find them and
// merged into one ranking.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlock::analysis::internal {

struct Found {
  double score;
  std::uint32_t prekey;  // index in the pre-key list
  std::uint32_t key;     // index in the key list
};

// Better score first; between equal scores (equivalent keys give equal
// ones) the earlier pre-key, then the earlier key, so that which pairs are
// kept does not depend on the order they were tried in.
inline bool Better(const Found& a, const Found& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.prekey != b.prekey) return a.prekey < b.prekey;
  return a.key < b.key;
}

// The `size` best pairs offered, worst on top of a heap.
class Best {
 public:
  explicit Best(std::size_t size) : size_(size) {}
  void Offer(const Found& found) {
    if (size_ == 0) return;
    if (heap_.size() < size_) {
      heap_.push_back(found);
      std::push_heap(heap_.begin(), heap_.end(), Better);
    } else if (Better(found, heap_.front())) {
      std::pop_heap(heap_.begin(), heap_.end(), Better);
      heap_.back() = found;
      std::push_heap(heap_.begin(), heap_.end(), Better);
    }
  }
  bool WouldKeep(const Found& found) const {
    return heap_.size() < size_ || Better(found, heap_.front());
  }
  const std::vector<Found>& items() const { return heap_; }

 private:
  std::size_t size_;
  std::vector<Found> heap_;
};

// The `size` best of every list, best first.
inline std::vector<Found> Merge(const std::vector<Best>& lists, std::size_t size) {
  std::vector<Found> merged;
  for (const Best& list : lists)
    merged.insert(merged.end(), list.items().begin(), list.items().end());
  std::sort(merged.begin(), merged.end(), Better);
  if (merged.size() > size) merged.resize(size);
  return merged;
}

}  // namespace tavlock::analysis::internal
