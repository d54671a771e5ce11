#pragma once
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

}  // namespace framework
