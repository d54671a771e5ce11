/*
 * Registers each object in its world's table on construction and erases it at most once.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() : _table(&World::Current().Objects()) { _handle = _table->Insert(this); }

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (_released) return;
  _released = true;
  _table->Erase(_handle);
}

}  // namespace engine
