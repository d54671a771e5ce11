/*
 * Manages device targets for textures that can be drawn into, and reuses temporary ones through a
 * pool kept per world. PrepareTarget makes the device target on demand, and both sampling and
 * pixel reads go through it. Release drops only the device side, so the object stays usable.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {

// One world's active target and pool of temporary targets.
struct TargetState {
  // Not owned; the destructor and ReleaseTemporary reset it so that it does not dangle.
  RenderTexture* active = nullptr;
  // Holds only textures given back, oldest first; one handed out is absent until its release.
  std::vector<std::shared_ptr<RenderTexture>> free;
};
TargetState& Pool() { return World::Current().Get<TargetState>(); }
constexpr std::size_t MAX_POOLED = 8;

}  // namespace

// Sizes below 1 become 1, and a positive depth request of any size becomes 24 bits.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width > 0 ? width : 1, height > 0 ? height : 1), _depthBits(depthBits > 0 ? 24 : 0) {
  _sampling.wrap = ETextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
  // The lookup may find no state, so a texture can be destroyed in a world that has none.
  if (TargetState* s = World::Current().Find<TargetState>(); s && s->active == this) s->active = nullptr;
  Graphics::ReleaseRenderTarget(_gpu);
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
  return std::make_shared<RenderTexture>(width, height, depthBits);
}

void RenderTexture::Release() {
  Graphics::ReleaseRenderTarget(_gpu);
  // Forgetting the handle makes IsCreated false and has the next PrepareTarget build a new target.
  _gpu = {};
}

// Sampling is fixed when the target is created, so a change discards it along with its pixels.
void RenderTexture::SamplingChanged() { Release(); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
  auto& free = Pool().free;
  // Rounded as in the constructor, so a request for 16 bits matches a pooled texture of 24. A
  // reused texture is not cleared here.
  int depth = depthBits > 0 ? 24 : 0;
  auto it = std::find_if(free.begin(), free.end(), [&](const std::shared_ptr<RenderTexture>& t) {
    return t->Width() == width && t->Height() == height && t->DepthBits() == depth;
  });
  if (it != free.end()) {
    // The pointer is copied before the erase, which invalidates the iterator.
    auto t = *it;
    free.erase(it);
    return t;
  }
  return Create(width, height, depthBits);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  if (Pool().active == texture.get()) Pool().active = nullptr;
  auto& free = Pool().free;
  // A second release of the same texture is ignored; listed twice, it could be handed to two users
  // at once.
  if (std::find(free.begin(), free.end(), texture) != free.end()) return;
  free.push_back(texture);
  // The ninth texture pushes out the one that has waited longest.
  if (free.size() > MAX_POOLED) free.erase(free.begin());
}

void RenderTexture::ClearTemporaryPool() {
  // Taken out first: the textures' destructors look at the pool's state.
  std::vector<std::shared_ptr<RenderTexture>> dropped = std::move(Pool().free);
  Pool().free.clear();
}

RenderTexture* RenderTexture::GetActive() { return Pool().active; }
void RenderTexture::SetActive(RenderTexture* target) { Pool().active = target; }

// Leaves this target bound on the device, so later drawing must set its own.
std::vector<Color32> RenderTexture::ReadPixels() const {
  IGraphicsDevice& device = Graphics::Device();
  std::vector<Color32> out(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
  device.SetRenderTarget(PrepareTarget(device));
  device.ReadPixels(0, 0, _width, _height, out.data());
  return out;
}

std::uint32_t RenderTexture::PrepareTarget(IGraphicsDevice& device) const {
  // A handle made by another device means nothing to this one, so a differing serial forces a new
  // target just as a missing one does.
  if (_gpu.device != device.Serial() || _gpu.id == 0)
    _gpu = {device.CreateRenderTarget(_width, _height, _depthBits, _sampling), device.Serial(), 1};
  return _gpu.id;
}

std::uint32_t RenderTexture::Prepare(IGraphicsDevice& device) const {
  return device.RenderTargetTexture(PrepareTarget(device));
}

}  // namespace engine
