#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/SlotMap.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

// An index into a world's object table plus the generation of the slot; generation 0 is none.
// Generations are numbered across the process, so a handle names one object, ever: it never finds
// an object of another world, nor one of a world made after its own was dropped.
struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const ObjectHandle&) const = default;
};

class Object;

// The world's table of live objects: a slot per object, reused after it is freed. Every object put
// in takes a generation no other object of the process has had, so a handle to a freed object never
// resolves again, in this table or in any other.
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
  SlotMap<Object*, 10, ESlotGenerations::ProcessWide> _slots;
};

// Base of everything that lives in a scene: scene objects and their components. Every object
// belongs to the world that was current when it was made and has a slot in that world's object
// table; a handle to a destroyed object reads as none, also after its slot is reused.
class Object {
  HN_ROOT_TYPE(Object)

  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle GetHandle() const { return _handle; }
  // The world this object lives in. Engine code that works on an object works in its world.
  World& GetWorld() const { return *_world; }
  // The live object behind a handle in the current world, or nullptr (also for a handle of an
  // object of another world).
  static Object* FromHandle(ObjectHandle handle) { return FromHandle(handle, World::Current()); }
  // The same in `world`.
  static Object* FromHandle(ObjectHandle handle, World& world) {
    return handle.IsNone() ? nullptr : world.Objects().Find(handle);
  }
  // Number of live objects in the current world.
  static std::size_t LiveCount() { return World::Current().Objects().LiveCount(); }

 protected:
  Object();

 private:
  friend class Lifecycle;
  // Makes every handle to this object read as none now, before its memory goes.
  void ReleaseHandle();

  World* _world;
  ObjectHandle _handle;
  bool _released = false;
};

}  // namespace engine
