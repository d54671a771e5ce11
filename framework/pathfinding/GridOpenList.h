#pragma once
#include <bit>
#include <cstdint>
#include <vector>

namespace framework {

// The open list of the grid A*: entries of (F, H, cell), taken lowest F first, then lowest H, then
// the one added first. F and H must not be negative. The storage is kept between searches.
//
// Two forms give that same order. A four-ary heap takes any keys. Buckets take the keys of a
// four-direction search, whole numbers under 2^24 from a step cost of 1 and the Manhattan estimate:
// every F listed then lies within 2 of the last F taken, so two levels of F, each with a first-in
// first-out list per H, hold them all. A key the buckets cannot place moves every entry to the heap
// for the rest of the search, so the order never depends on the keys being what they should.
class GridOpenList {
 public:
  // Empties the list. With `buckets`, H must stay under `hLimit` (the heap takes over otherwise).
  void Begin(bool buckets, int hLimit);
  bool Empty() const { return _size == 0; }
  void Push(float f, float h, int cell);
  // The cell of the lowest entry, taken out of the list. The list must not be empty.
  int Pop();

 private:
  struct Entry {
    std::uint64_t key;       // F bits << 32 | H bits: for non-negative floats, the order of the floats
    std::uint64_t sequence;  // listing number << 32 | cell
    bool operator<(const Entry& o) const { return key < o.key || (key == o.key && sequence < o.sequence); }
  };
  // An entry of the buckets; its place in `_links` is its listing number.
  struct Link {
    int cell;
    int next;  // the next entry of the same F and H, -1 for none
  };
  // The entries of one F, a list per H with a bit for each list that is not empty.
  struct Level {
    std::vector<int> head;
    std::vector<int> tail;
    std::vector<std::uint64_t> used;
    std::size_t low = 0;  // no list below word `low` of `used` holds an entry
    int count = 0;
  };

  static constexpr std::size_t ARITY = 4;
  static constexpr float BUCKET_LIMIT = 16777216.0f;  // 2^24: below it every whole number is a float

  void PushHeap(std::uint32_t listed, float f, float h, int cell);
  void PushHeap(const Entry& entry);
  int PopHeap();
  bool PushBucket(float f, float h, int cell);
  void Append(Level& level, int h, int cell);
  int PopBucket();
  // Moves every entry of the buckets to the heap, with its key and listing number.
  void SpillToHeap();
  static int LowestH(Level& level);

  std::vector<Entry> _heap;
  std::vector<Link> _links;
  Level _levels[2];  // F = _f, then F = _f + 2
  int _current = 0;  // which of _levels holds F = _f
  int _f = 0;
  int _hLimit = 0;
  bool _buckets = false;
  std::uint32_t _listed = 0;
  std::size_t _size = 0;
};

inline void GridOpenList::Push(float f, float h, int cell) {
  ++_size;
  if (_buckets) {
    if (PushBucket(f, h, cell)) return;
    SpillToHeap();
  }
  PushHeap(_listed++, f, h, cell);
}

inline int GridOpenList::Pop() {
  --_size;
  return _buckets ? PopBucket() : PopHeap();
}

inline bool GridOpenList::PushBucket(float f, float h, int cell) {
  if (!(f < BUCKET_LIMIT) || !(h < static_cast<float>(_hLimit))) return false;
  const int wholeF = static_cast<int>(f);
  const int wholeH = static_cast<int>(h);
  if (static_cast<float>(wholeF) != f || static_cast<float>(wholeH) != h) return false;
  if (_size == 1) {
    _f = wholeF;  // the list was empty: any F starts it
  } else if (wholeF == _f + 2) {
    Level& next = _levels[1 - _current];
    Append(next, wholeH, cell);
    return true;
  } else if (wholeF == _f - 2 && _levels[1 - _current].count == 0) {
    _current = 1 - _current;  // the first moves of a search may list the lower F second
    _f = wholeF;
  } else if (wholeF != _f) {
    return false;
  }
  Append(_levels[_current], wholeH, cell);
  return true;
}

inline void GridOpenList::Append(Level& level, int h, int cell) {
  const int index = static_cast<int>(_links.size());
  _links.push_back({cell, -1});
  ++_listed;
  const std::size_t at = static_cast<std::size_t>(h);
  std::uint64_t& word = level.used[at / 64];
  const std::uint64_t bit = std::uint64_t{1} << (at % 64);
  if ((word & bit) != 0) {
    _links[static_cast<std::size_t>(level.tail[at])].next = index;
  } else {
    word |= bit;
    level.head[at] = index;
    if (at / 64 < level.low) level.low = at / 64;
  }
  level.tail[at] = index;
  ++level.count;
}

inline int GridOpenList::LowestH(Level& level) {
  std::size_t word = level.low;
  while (level.used[word] == 0) ++word;
  level.low = word;
  return static_cast<int>(word * 64 + static_cast<std::size_t>(std::countr_zero(level.used[word])));
}

inline int GridOpenList::PopBucket() {
  Level& level = _levels[_current];
  const std::size_t at = static_cast<std::size_t>(LowestH(level));
  const Link& link = _links[static_cast<std::size_t>(level.head[at])];
  if (link.next < 0) {
    level.used[at / 64] &= ~(std::uint64_t{1} << (at % 64));
  } else {
    level.head[at] = link.next;
  }
  if (--level.count == 0 && _levels[1 - _current].count > 0) {
    _current = 1 - _current;
    _f += 2;
  }
  return link.cell;
}

}  // namespace framework
