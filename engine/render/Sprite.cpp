/*
 * Turns a sprite's pixel rectangle and borders into texture coordinates.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Texture2D.h"

namespace engine {

Rect Sprite::UvRect() const {
  if (!texture) return {0, 0, 1, 1};
  auto w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

Vector4 Sprite::InnerUv() const {
  Rect uv = UvRect();
  if (!texture) return {uv.x, uv.y, uv.x + uv.width, uv.y + uv.height};
  auto w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  // In a texture 200 wide, x 50, width 100 and borders 10 and 20 give 60/200 = 0.3 and 130/200 =
  // 0.65.
  return {(rect.x + border.x) / w, (rect.y + border.y) / h, (rect.x + rect.width - border.z) / w,
          (rect.y + rect.height - border.w) / h};
}

}  // namespace engine
