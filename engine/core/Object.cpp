#include "engine/core/Object.h"

namespace engine {

ObjectHandle ObjectTable::Insert(Object* object) {
  std::uint32_t index;
  if (!_freeList.empty()) {
    index = _freeList.back();
    _freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(_slots.size());
    _slots.push_back(Slot{});
  }
  _slots[index].object = object;
  ++_live;
  return {index, _slots[index].generation};
}

void ObjectTable::Erase(ObjectHandle handle) {
  Slot& s = _slots[handle.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  _freeList.push_back(handle.index);
  --_live;
}

Object::Object() : _table(&World::Current().Objects()) { _handle = _table->Insert(this); }

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (_released) return;
  _released = true;
  _table->Erase(_handle);
}

}  // namespace engine
