#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

// Names one value of a SlotMap: its slot index and the generation the slot had when the value went
// in. Generation 0 is none.
struct SlotId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const SlotId&) const = default;
};

// A table of values addressed by generation-checked ids. Every erase bumps its slot's generation, so
// an id of an erased value never finds anything again, also after the slot has been reused.
//
// Values live in fixed blocks of 2^BLOCK_SHIFT slots and never move: a pointer or reference to a
// value stays good until that value is erased, whatever is added meanwhile. Fresh slots are handed
// out in index order; freed slots are reused newest first. Erasing destroys the value after its slot
// already reads as free, and only then offers the slot for reuse, so a value's destructor may add to
// or erase from the same map.
template <typename T, unsigned BLOCK_SHIFT = 8>
class SlotMap {
 public:
  static constexpr std::uint32_t BLOCK_SIZE = 1u << BLOCK_SHIFT;

  SlotMap() = default;
  SlotMap(const SlotMap&) = delete;
  SlotMap& operator=(const SlotMap&) = delete;
  ~SlotMap() { Clear(); }

  template <typename... A>
  SlotId Emplace(A&&... args) {
    std::uint32_t index;
    if (!_free.empty()) {
      index = _free.back();
      _free.pop_back();
    } else {
      if (_next == Capacity()) Grow();
      index = _next++;
    }
    Slot& s = SlotAt(index);
    HN_ASSERT(!s.used);
    ::new (static_cast<void*>(s.storage)) T(std::forward<A>(args)...);
    s.used = true;
    ++_size;
    return {index, s.generation};
  }

  T* Find(SlotId id) {
    if (id.IsNone() || id.index >= _next) return nullptr;
    Slot& s = SlotAt(id.index);
    return s.used && s.generation == id.generation ? s.Value() : nullptr;
  }
  const T* Find(SlotId id) const { return const_cast<SlotMap*>(this)->Find(id); }
  bool Contains(SlotId id) const { return Find(id) != nullptr; }

  // Erases the value `id` names; false when it names none.
  bool Erase(SlotId id) {
    if (!Find(id)) return false;
    EraseAt(id.index);
    return true;
  }
  // Erases the value in a used slot.
  void EraseAt(std::uint32_t index) {
    HN_ASSERT(IsUsed(index));
    Slot& s = SlotAt(index);
    s.used = false;
    if (++s.generation == 0) s.generation = 1;
    HN_ASSERT(_size > 0);
    --_size;
    s.Value()->~T();
    _free.push_back(index);
  }

  // Slots below SlotCount() have been handed out at least once; walk them with IsUsed and At.
  std::uint32_t SlotCount() const { return _next; }
  bool IsUsed(std::uint32_t index) const { return index < _next && SlotAt(index).used; }
  T& At(std::uint32_t index) {
    HN_ASSERT(IsUsed(index));
    return *SlotAt(index).Value();
  }
  const T& At(std::uint32_t index) const { return const_cast<SlotMap*>(this)->At(index); }
  // The id of the value in a used slot.
  SlotId IdAt(std::uint32_t index) const {
    HN_ASSERT(IsUsed(index));
    return {index, SlotAt(index).generation};
  }

  // Calls f(id, value) for every value, in slot order; values added meanwhile may or may not be
  // visited, values erased meanwhile are not.
  template <typename F>
  void ForEach(F&& f) {
    for (std::uint32_t i = 0; i < _next; ++i)
      if (SlotAt(i).used) f(IdAt(i), *SlotAt(i).Value());
  }

  std::size_t Size() const { return _size; }
  bool Empty() const { return _size == 0; }
  std::uint32_t Capacity() const { return static_cast<std::uint32_t>(_blocks.size()) * BLOCK_SIZE; }
  void Reserve(std::size_t capacity) {
    while (Capacity() < capacity) Grow();
  }

  // Erases every value; ids handed out before never find anything again. The storage stays.
  void Clear() {
    for (std::uint32_t i = 0; i < _next; ++i)
      if (SlotAt(i).used) EraseAt(i);
    HN_ASSERT(_size == 0);
  }

 private:
  struct Slot {
    alignas(T) unsigned char storage[sizeof(T)];
    std::uint32_t generation = 1;
    bool used = false;
    T* Value() { return std::launder(reinterpret_cast<T*>(storage)); }
  };

  Slot& SlotAt(std::uint32_t index) { return _blocks[index >> BLOCK_SHIFT][index & (BLOCK_SIZE - 1)]; }
  const Slot& SlotAt(std::uint32_t index) const { return _blocks[index >> BLOCK_SHIFT][index & (BLOCK_SIZE - 1)]; }
  void Grow() { _blocks.push_back(std::make_unique<Slot[]>(BLOCK_SIZE)); }

  std::vector<std::unique_ptr<Slot[]>> _blocks;
  std::vector<std::uint32_t> _free;
  std::uint32_t _next = 0;  // slots from here on were never handed out
  std::size_t _size = 0;
};

}  // namespace engine
