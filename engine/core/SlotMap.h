#pragma once
#include <atomic>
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

// Where the generations of a SlotMap come from.
enum class ESlotGenerations : std::uint8_t {
  // Each slot counts its own, bumped on every erase. Ids of one map may name values of another.
  PerSlot,
  // Every value put into any such map takes the next number of one counter of the process, so an
  // id never names a value of another map (another world's table, say), nor one added after the
  // map dropped its storage.
  ProcessWide,
};

namespace detail {
// Process-wide generations are handed out in runs of 4096 per thread, so taking one is a plain
// increment and no two threads ever hand out the same number (until the 32 bits wrap).
inline std::atomic<std::uint32_t> slotGenerationRuns{0};
struct SlotGenerationRun {
  std::uint32_t next = 0;
  std::uint32_t end = 0;
};
inline thread_local SlotGenerationRun slotGenerationRun;
inline std::uint32_t NextSlotGeneration() {
  constexpr unsigned RUN_SHIFT = 12;
  SlotGenerationRun& run = slotGenerationRun;
  if (run.next == run.end) {
    run.next = slotGenerationRuns.fetch_add(1, std::memory_order_relaxed) << RUN_SHIFT;
    run.end = run.next + (1u << RUN_SHIFT);  // 0 after the last run: the wrap takes a new one
    if (run.next == 0) run.next = 1;         // 0 is none
  }
  return run.next++;
}
}  // namespace detail

// A table of values addressed by generation-checked ids. An id of an erased value never finds
// anything again, also after the slot has been reused (see ESlotGenerations for how).
//
// Values live in fixed blocks of 2^BLOCK_SHIFT slots and never move: a pointer or reference to a
// value stays good until that value is erased, whatever is added meanwhile. Fresh slots are handed
// out in index order; freed slots are reused newest first. Erasing destroys the value after its slot
// already reads as free, and only then offers the slot for reuse, so a value's destructor may add to
// or erase from the same map. Room in the free list is made whenever storage grows, so once the
// storage is there neither adding nor erasing allocates.
template <typename T, unsigned BLOCK_SHIFT = 8, ESlotGenerations GENERATIONS = ESlotGenerations::PerSlot>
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
    if constexpr (GENERATIONS == ESlotGenerations::ProcessWide) s.generation = detail::NextSlotGeneration();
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
    if constexpr (GENERATIONS == ESlotGenerations::PerSlot)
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
  // Erases every value and frees the storage. Only with process-wide generations: a per-slot
  // count would start again at 1 and let old ids name new values.
  void ReleaseStorage() requires(GENERATIONS == ESlotGenerations::ProcessWide) {
    Clear();
    HN_ASSERT(_size == 0);
    std::vector<std::unique_ptr<Slot[]>>().swap(_blocks);
    std::vector<std::uint32_t>().swap(_free);
    _next = 0;
  }

 private:
  // The bookkeeping goes first, so that a look-up reads it from the same cache line as the start of
  // the value.
  struct Slot {
    std::uint32_t generation = 1;
    bool used = false;
    alignas(T) unsigned char storage[sizeof(T)];
    T* Value() { return std::launder(reinterpret_cast<T*>(storage)); }
  };

  Slot& SlotAt(std::uint32_t index) { return _blocks[index >> BLOCK_SHIFT][index & (BLOCK_SIZE - 1)]; }
  const Slot& SlotAt(std::uint32_t index) const { return _blocks[index >> BLOCK_SHIFT][index & (BLOCK_SIZE - 1)]; }
  void Grow() {
    _blocks.push_back(std::make_unique<Slot[]>(BLOCK_SIZE));
    _free.reserve(Capacity());
  }

  std::vector<std::unique_ptr<Slot[]>> _blocks;
  std::vector<std::uint32_t> _free;
  std::uint32_t _next = 0;  // slots from here on were never handed out
  std::size_t _size = 0;
};

}  // namespace engine
