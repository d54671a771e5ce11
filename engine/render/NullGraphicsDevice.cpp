#include "engine/render/NullGraphicsDevice.h"

#include <algorithm>

#include "engine/render/Shader.h"

namespace engine {

std::uint32_t NullGraphicsDevice::CreateRenderTarget(int width, int height, int, const TextureSampling&) {
  std::uint32_t id = ++_next;
  Target& t = _targets[id];
  t.width = width;
  t.height = height;
  t.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32(0, 0, 0, 0));
  return id;
}

void NullGraphicsDevice::SetViewport(int x, int y, int width, int height) {
  _viewport[0] = x;
  _viewport[1] = y;
  _viewport[2] = width;
  _viewport[3] = height;
}

void NullGraphicsDevice::Clear(bool color, bool, Color clearColor) {
  if (!color) return;
  Color32 c = Color32::From(clearColor);
  auto it = _targets.find(_target);
  if (it == _targets.end()) {
    _screen = c;
    return;
  }
  Target& t = it->second;
  int x0 = std::clamp(_viewport[0], 0, t.width), y0 = std::clamp(_viewport[1], 0, t.height);
  int x1 = std::clamp(_viewport[0] + _viewport[2], 0, t.width),
      y1 = std::clamp(_viewport[1] + _viewport[3], 0, t.height);
  for (int y = y0; y < y1; ++y)
    std::fill_n(t.pixels.begin() + static_cast<std::ptrdiff_t>(y) * t.width + x0, x1 - x0, c);
}

// What the shader's description says is drawn is counted as the OpenGL ES device would draw it.
void NullGraphicsDevice::Draw(const DrawCommand& command) {
  if (command.material && command.material->shader && !command.material->shader->FindPass(EShaderPass::Forward)) return;
  ++_stats.drawCalls;
  int count = command.mesh ? command.indexCount : static_cast<int>(command.indices.size());
  _stats.triangles += command.topology == EMeshTopology::Triangles ? count / 3 : 0;
}

void NullGraphicsDevice::DrawShadowCaster(const DrawCommand& command) {
  if (command.material && !command.material->castsShadows) return;
  ++_stats.drawCalls;
  int count = command.mesh ? command.indexCount : static_cast<int>(command.indices.size());
  _stats.triangles += command.topology == EMeshTopology::Triangles ? count / 3 : 0;
  ++_stats.shadowCasterDraws;
}

void NullGraphicsDevice::ReadPixels(int x, int y, int width, int height, Color32* out) {
  auto it = _targets.find(_target);
  if (it == _targets.end()) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(width) * height, _screen);
    return;
  }
  const Target& t = it->second;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      int sx = std::clamp(x + col, 0, t.width - 1), sy = std::clamp(y + row, 0, t.height - 1);
      out[static_cast<std::ptrdiff_t>(row) * width + col] =
          t.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(sx)];
    }
}

void NullGraphicsDevice::FillTarget(int width, int height, const Color32* pixels) {
  auto it = _targets.find(_target);
  if (it == _targets.end() || width <= 0 || height <= 0) return;
  Target& t = it->second;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      int sx = x * width / t.width, sy = y * height / t.height;
      t.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)] =
          pixels[static_cast<std::ptrdiff_t>(sy) * width + sx];
    }
}

}  // namespace engine
