#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace framework {

// The open list of the grid searches: a binary heap of (key, cell) entries, lowest key first and,
// among equal keys, the entry added first. A cell may be in it more than once; the searches skip
// the entries of cells already expanded. The storage is kept between searches.
template <typename Key>
class OpenList {
 public:
  void Clear() {
    _entries.clear();
    _sequence = 0;
  }
  bool Empty() const { return _entries.empty(); }
  std::size_t Size() const { return _entries.size(); }

  void Push(const Key& key, int cell) {
    _entries.push_back({key, _sequence++, cell});
    std::push_heap(_entries.begin(), _entries.end(), Later);
  }

  // The cell of the lowest entry, taken out of the list. The list must not be empty.
  int Pop() {
    std::pop_heap(_entries.begin(), _entries.end(), Later);
    int cell = _entries.back().cell;
    _entries.pop_back();
    return cell;
  }

 private:
  struct Entry {
    Key key;
    std::uint32_t sequence;
    int cell;
  };
  // The heap's order: true when a comes out after b.
  static bool Later(const Entry& a, const Entry& b) {
    if (b.key < a.key) return true;
    if (a.key < b.key) return false;
    return a.sequence > b.sequence;
  }

  std::vector<Entry> _entries;
  std::uint32_t _sequence = 0;
};

}  // namespace framework
