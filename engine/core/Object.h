#pragma once
#include <cstdint>
#include <string>

#include "engine/core/TypeInfo.h"

namespace engine {

// An index into the object table plus the generation of the slot; generation 0 is none.
struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const ObjectHandle&) const = default;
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
  // The live object behind a handle, or nullptr.
  static Object* FromHandle(ObjectHandle handle);
  // Number of live objects in the table.
  static std::size_t LiveCount();

 protected:
  Object();

 private:
  friend class Lifecycle;
  // Makes every handle to this object read as none now, before its memory goes.
  void ReleaseHandle();

  ObjectHandle _handle;
  bool _released = false;
};

}  // namespace engine
