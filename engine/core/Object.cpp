#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so index 0 is never valid
  std::vector<std::uint32_t> freeList;
  std::size_t live = 0;
};
// Never destroyed: objects still alive at exit may release their handles after other statics are gone.
Table& GetTable() {
  static Table* table = new Table();
  return *table;
}
}  // namespace

Object::Object() {
  Table& t = GetTable();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  _handle = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (_released) return;
  _released = true;
  Table& t = GetTable();
  Slot& s = t.slots[_handle.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  t.freeList.push_back(_handle.index);
  --t.live;
}

Object* Object::FromHandle(ObjectHandle handle) {
  if (handle.IsNone()) return nullptr;
  Table& t = GetTable();
  if (handle.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[handle.index];
  return s.generation == handle.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return GetTable().live; }

}  // namespace engine
