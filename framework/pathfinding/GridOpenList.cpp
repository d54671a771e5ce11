#include "framework/pathfinding/GridOpenList.h"

#include <bit>

namespace framework {

namespace {

std::uint64_t KeyOf(float f, float h) {
  return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32 | std::bit_cast<std::uint32_t>(h);
}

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
    level.used.assign((lists + 63) / 64, 0);
    level.low = 0;
    level.count = 0;
  }
}

void GridOpenList::Push(float f, float h, int cell) {
  ++_size;
  if (_buckets) {
    if (PushBucket(f, h, cell)) return;
    SpillToHeap();
  }
  PushHeap({KeyOf(f, h), SequenceOf(_listed++, cell)});
}

int GridOpenList::Pop() {
  --_size;
  return _buckets ? PopBucket() : PopHeap();
}

bool GridOpenList::PushBucket(float f, float h, int cell) {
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

void GridOpenList::Append(Level& level, int h, int cell) {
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

int GridOpenList::LowestH(Level& level) {
  std::size_t word = level.low;
  while (level.used[word] == 0) ++word;
  level.low = word;
  return static_cast<int>(word * 64 + static_cast<std::size_t>(std::countr_zero(level.used[word])));
}

int GridOpenList::PopBucket() {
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

void GridOpenList::SpillToHeap() {
  for (int k = 0; k < 2; ++k) {
    const Level& level = _levels[k];
    const float f = static_cast<float>(k == _current ? _f : _f + 2);
    for (std::size_t at = 0; at < static_cast<std::size_t>(_hLimit); ++at) {
      if ((level.used[at / 64] & (std::uint64_t{1} << (at % 64))) == 0) continue;
      const std::uint64_t key = KeyOf(f, static_cast<float>(at));
      for (int index = level.head[at]; index >= 0; index = _links[static_cast<std::size_t>(index)].next) {
        PushHeap({key, SequenceOf(static_cast<std::uint32_t>(index), _links[static_cast<std::size_t>(index)].cell)});
      }
    }
  }
  _buckets = false;
}

void GridOpenList::PushHeap(const Entry& entry) {
  // Sift the hole up from the new last place.
  std::size_t at = _heap.size();
  _heap.push_back(entry);
  Entry* heap = _heap.data();
  while (at > 0) {
    std::size_t up = (at - 1) / ARITY;
    if (!(entry < heap[up])) break;
    heap[at] = heap[up];
    at = up;
  }
  heap[at] = entry;
}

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
