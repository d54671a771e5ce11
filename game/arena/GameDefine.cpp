/*
 * Finds each layer's number by name and keeps it in a function static, so an unknown name logs its
 * error once and its negative number is returned from then on.
 */
#include "game/arena/GameDefine.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace game {

namespace {
int Lookup(const char* name) {
  int layer = engine::Layers::NameToLayer(name);
  if (layer < 0) engine::Log::Error("the project names no layer \"{}\"", name);
  return layer;
}
}  // namespace

int GameDefine::LAYER_ENVIRONMENT() {
  static const int layer = Lookup("Environment");
  return layer;
}

int GameDefine::LAYER_PEOPLE() {
  static const int layer = Lookup("People");
  return layer;
}

}  // namespace game
