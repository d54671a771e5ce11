/*
 * Answers the device calls with counters and pixel arrays in memory. A draw first passes the skip
 * tests, then its material is resolved to a program key, Use records a change of program and
 * CountGeometry adds the rest. Clear, ReadPixels and FillTarget act on the target last set; an id
 * with no entry in _targets stands for the screen, which is held as a single colour.
 */
#include "engine/render/NullGraphicsDevice.h"

#include <algorithm>

#include "engine/render/BoneWeight.h"
#include "engine/render/Shader.h"

namespace engine {

std::uint32_t NullGraphicsDevice::CreateRenderTarget(int width, int height, int, const TextureSampling&) {
  // Meshes, textures and targets draw ids from one counter. It is raised before use, so the first
  // id is 1 and the initial _target of 0 means the screen.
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
  // Both edges are clamped, not the size, so a viewport partly outside keeps its visible part: x
  // -10 and width 50 on a target 32 wide give columns 0 to 31.
  int x0 = std::clamp(_viewport[0], 0, t.width), y0 = std::clamp(_viewport[1], 0, t.height);
  int x1 = std::clamp(_viewport[0] + _viewport[2], 0, t.width),
      y1 = std::clamp(_viewport[1] + _viewport[3], 0, t.height);
  for (int y = y0; y < y1; ++y)
    std::fill_n(t.pixels.begin() + static_cast<std::ptrdiff_t>(y) * t.width + x0, x1 - x0, c);
}

std::optional<NullGraphicsDevice::ProgramKey> NullGraphicsDevice::ProgramOf(const MaterialState& material,
                                                                            EShaderPass kind, bool skinned) {
  const ShaderPass* pass = material.shader ? material.shader->FindPass(kind) : nullptr;
  if (!pass) return std::nullopt;
  // A pass borrowed from another shader is keyed with no keywords, so materials that differ only
  // in keywords share its program.
  return ProgramKey{pass->program.get(), pass->owner == material.shader ? material.keywords : 0u, skinned};
}

void NullGraphicsDevice::Use(const ProgramKey& program) {
  // BeginFrame resets the counters but not _program, so a frame that opens with the program the
  // last one ended on counts no change for it.
  if (_program == program) return;
  _program = program;
  ++_stats.programChanges;
}

void NullGraphicsDevice::CountGeometry(const DrawCommand& command) {
  ++_stats.drawCalls;
  // A cube of 36 indices adds 12 triangles; line draws add only to the draw calls.
  if (command.topology == EMeshTopology::Triangles) _stats.triangles += command.indexCount / 3;
}

void NullGraphicsDevice::DrawSky() {
  static const Shader* sky = Shader::Find("Hidden/Sky");
  const ShaderPass* pass = sky ? sky->FindPass(EShaderPass::Forward) : nullptr;
  if (!pass) return;
  Use({pass->program.get(), 0, false});
  ++_stats.drawCalls;
}

// What the OpenGL ES device skips (nothing to draw, no material, no pass of the kind) is not
// counted either.
void NullGraphicsDevice::Draw(const DrawCommand& command) {
  if (!command.material || command.indexCount <= 0) return;
  if (command.bones.size() > static_cast<std::size_t>(MAX_SKIN_BONES)) return;
  if (!command.mesh && command.indices.empty()) return;
  const auto program = ProgramOf(*command.material, EShaderPass::Forward, !command.bones.empty());
  if (!program) return;
  Use(*program);
  CountGeometry(command);
}

void NullGraphicsDevice::DrawShadowCaster(const DrawCommand& command) {
  if (!command.material || !command.material->castsShadows || command.indexCount <= 0 ||
      command.bones.size() > static_cast<std::size_t>(MAX_SKIN_BONES))
    return;
  const auto program = ProgramOf(*command.material, EShaderPass::ShadowCaster, !command.bones.empty());
  if (!program) return;
  Use(*program);
  CountGeometry(command);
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
      // Positions outside the target repeat its nearest edge pixel, so column -2 reads column 0.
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
      // Integer division picks the source pixel: 4 columns spread over 8 send target column 5 to
      // source column 2. As x stays below the target's width, the result stays below the source's.
      int sx = x * width / t.width, sy = y * height / t.height;
      t.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)] =
          pixels[static_cast<std::ptrdiff_t>(sy) * width + sx];
    }
}

}  // namespace engine
