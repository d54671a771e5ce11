#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// Where a component sits in its world's registry: its index there (-1 when not in it) and the serial
// of its enabling, which keeps "the order they were enabled" after removals have moved items about.
struct RegistrySlot {
  int index = -1;
  std::uint64_t order = 0;
};

// The enabled components of one kind in one world. Adding and removing are O(1): a removed item's
// place is taken by the last one. Items are not kept in any order; `RegistrySlot::order` tells the
// order of enabling.
template <typename T>
class EnabledRegistry {
 public:
  // The current world's registry, made on first use.
  static EnabledRegistry& Get() { return World::Current().Get<EnabledRegistry>(); }
  // The current world's registry when it exists: for removals, which must not make one during a
  // world's tear-down.
  static EnabledRegistry* Find() { return World::Current().Find<EnabledRegistry>(); }

  void Add(T* item, RegistrySlot& slot) {
    if (slot.index >= 0) return;
    slot.index = static_cast<int>(_items.size());
    slot.order = ++_serial;
    _items.push_back(item);
    _slots.push_back(&slot);
  }
  void Remove(RegistrySlot& slot) {
    if (slot.index < 0) return;
    const auto i = static_cast<std::size_t>(slot.index);
    _items[i] = _items.back();
    _slots[i] = _slots.back();
    _slots[i]->index = slot.index;
    _items.pop_back();
    _slots.pop_back();
    slot.index = -1;
  }
  const std::vector<T*>& Items() const { return _items; }

 private:
  std::vector<T*> _items;
  std::vector<RegistrySlot*> _slots;
  std::uint64_t _serial = 0;
};

// Removes from the current world's registry, when there is one.
template <typename T>
void RemoveEnabled(RegistrySlot& slot) {
  if (slot.index < 0) return;
  if (auto* registry = EnabledRegistry<T>::Find()) registry->Remove(slot);
}

}  // namespace engine
