/*
 * Ties each object to a table slot, freed once, by an early release or the destructor.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() : _world(&World::Current()) { _handle = _world->Objects().Insert(this); }

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (_released) return;
  _released = true;
  _world->Objects().Erase(_handle);
}

}  // namespace engine
