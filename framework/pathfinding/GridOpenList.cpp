/*
 * Keeps the search's waiting cells in order of F, then H, then listing. Begin chooses between
 * buckets, two levels of lists indexed by H, and a heap of packed integer keys. SpillToHeap moves
 * a bucketed list into the heap in mid-search without changing that order.
 */
#include "framework/pathfinding/GridOpenList.h"

#include <bit>

namespace framework {

namespace {

// Non-negative floats sort like their bit patterns, so one integer comparison orders by F, then H:
// 1.0f is 0x3F800000, below 2.0f at 0x40000000. A negative value would sort after the positive
// ones.
std::uint64_t KeyOf(float f, float h) {
  return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32 | std::bit_cast<std::uint32_t>(h);
}

// The listing number sits in the high half, so it decides ties; PopHeap reads the cell back from
// the low half.
std::uint64_t SequenceOf(std::uint32_t listed, int cell) {
  return static_cast<std::uint64_t>(listed) << 32 | static_cast<std::uint32_t>(cell);
}

}  // namespace

void GridOpenList::Begin(bool buckets, int hLimit) {
  _heap.clear();
  _links.clear();
  _listed = 0;
  _size = 0;
  _buckets = buckets && hLimit > 0;
  _hLimit = hLimit;
  _current = 0;
  _f = 0;
  if (!_buckets) return;
  const std::size_t lists = static_cast<std::size_t>(hLimit);
  for (Level& level : _levels) {
    if (level.head.size() < lists) {
      level.head.resize(lists);
      level.tail.resize(lists);
    }
    // One bit per H, rounded up to whole words: 70 lists take 2. Old heads and tails can stay,
    // since a clear bit marks their list as empty.
    level.used.assign((lists + 63) / 64, 0);
    level.low = 0;
    level.count = 0;
  }
}

void GridOpenList::SpillToHeap() {
  for (int k = 0; k < 2; ++k) {
    const Level& level = _levels[k];
    // The levels hold F and F + 2: with _f at 6, the current one spills as 6 and the other as 8.
    const float f = static_cast<float>(k == _current ? _f : _f + 2);
    for (std::size_t at = 0; at < static_cast<std::size_t>(_hLimit); ++at) {
      if ((level.used[at / 64] & (std::uint64_t{1} << (at % 64))) == 0) continue;
      const std::uint64_t key = KeyOf(f, static_cast<float>(at));
      for (int index = level.head[at]; index >= 0; index = _links[static_cast<std::size_t>(index)].next) {
        // The link's index becomes the listing number, which keeps ties in link order.
        PushHeap({key, SequenceOf(static_cast<std::uint32_t>(index), _links[static_cast<std::size_t>(index)].cell)});
      }
    }
  }
  _buckets = false;
}

void GridOpenList::PushHeap(std::uint32_t listed, float f, float h, int cell) {
  PushHeap({KeyOf(f, h), SequenceOf(listed, cell)});
}

void GridOpenList::PushHeap(const Entry& entry) {
  // Sift the hole up from the new last place.
  std::size_t at = _heap.size();
  _heap.push_back(entry);
  // Taken after push_back, which may move the storage.
  Entry* heap = _heap.data();
  while (at > 0) {
    std::size_t up = (at - 1) / ARITY;
    if (!(entry < heap[up])) break;
    heap[at] = heap[up];
    at = up;
  }
  heap[at] = entry;
}

// The heap must not be empty, as the top is read at once.
int GridOpenList::PopHeap() {
  Entry* heap = _heap.data();
  const int cell = static_cast<int>(static_cast<std::uint32_t>(heap[0].sequence));
  const Entry last = _heap.back();
  _heap.pop_back();
  const std::size_t size = _heap.size();
  if (size == 0) return cell;
  // Sift the hole down from the top, then fill it with the old last entry.
  std::size_t at = 0;
  for (;;) {
    std::size_t first = at * ARITY + 1;
    if (first >= size) break;
    // The last parent may have fewer than ARITY children.
    std::size_t end = first + ARITY < size ? first + ARITY : size;
    std::size_t least = first;
    for (std::size_t k = first + 1; k < end; ++k) {
      if (heap[k] < heap[least]) least = k;
    }
    if (!(heap[least] < last)) break;
    heap[at] = heap[least];
    at = least;
  }
  heap[at] = last;
  return cell;
}

}  // namespace framework
