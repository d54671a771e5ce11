/*
 * Gives each texture its number and reports sampling changes to the derived class, which applies
 * them at its next Prepare.
 */
#include "engine/render/Texture.h"

namespace engine {

namespace {
std::uint64_t NextTextureId() {
  static std::uint64_t next = 0;
  // Counts from 1, so no texture gets 0.
  return ++next;
}
}  // namespace

Texture::Texture(int width, int height) : _width(width), _height(height), _instanceId(NextTextureId()) {}

void Texture::SetFilterMode(EFilterMode mode) {
  // Setting the same mode again causes no needless update.
  if (_sampling.filter == mode) return;
  _sampling.filter = mode;
  SamplingChanged();
}

void Texture::SetWrapMode(ETextureWrapMode mode) {
  if (_sampling.wrap == mode) return;
  _sampling.wrap = mode;
  SamplingChanged();
}

}  // namespace engine
