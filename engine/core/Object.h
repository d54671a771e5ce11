#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/SlotMap.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

// An index into the object table plus the generation of the slot; generation 0 is none.
struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const ObjectHandle&) const = default;
};

class Object;

// The world's table of live objects: a slot per object, reused after it is freed, with a generation
// that every free bumps, so handles to freed objects never resolve again.
class ObjectTable {
 public:
  ObjectHandle Insert(Object* object) {
    SlotId id = _slots.Emplace(object);
    return {id.index, id.generation};
  }
  void Erase(ObjectHandle handle) {
    bool erased = _slots.Erase({handle.index, handle.generation});
    HN_ASSERT(erased);
    (void)erased;
  }
  Object* Find(ObjectHandle handle) const {
    Object* const* found = _slots.Find({handle.index, handle.generation});
    return found ? *found : nullptr;
  }
  std::size_t LiveCount() const { return _slots.Size(); }

 private:
  SlotMap<Object*, 10> _slots;
};

// Base of everything that lives in a scene: scene objects and their components. Every object has a
// slot in the object table; a handle to a destroyed object reads as none, also after its slot is
// reused.
class Object {
  HN_ROOT_TYPE(Object)

  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle GetHandle() const { return _handle; }
  // The live object behind a handle in the current world, or nullptr.
  static Object* FromHandle(ObjectHandle handle) {
    return handle.IsNone() ? nullptr : World::Current().Objects().Find(handle);
  }
  // Number of live objects in the current world.
  static std::size_t LiveCount() { return World::Current().Objects().LiveCount(); }

 protected:
  Object();

 private:
  friend class Lifecycle;
  // Makes every handle to this object read as none now, before its memory goes.
  void ReleaseHandle();

  ObjectTable* _table;  // of the world the object was made in
  ObjectHandle _handle;
  bool _released = false;
};

}  // namespace engine
