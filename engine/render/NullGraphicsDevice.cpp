#include "engine/render/NullGraphicsDevice.h"

#include <algorithm>

namespace engine {

void NullGraphicsDevice::Draw(const DrawCommand& command) {
  ++_stats.drawCalls;
  int count = command.mesh ? command.indexCount : static_cast<int>(command.indices.size());
  _stats.triangles += command.topology == EMeshTopology::Triangles ? count / 3 : 0;
}

void NullGraphicsDevice::ReadPixels(int, int, int width, int height, Color32* out) {
  auto it = _cleared.find(_target);
  Color32 c = it == _cleared.end() ? Color32(0, 0, 0, 255) : it->second;
  std::fill(out, out + static_cast<std::ptrdiff_t>(width) * height, c);
}

}  // namespace engine
