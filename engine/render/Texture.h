#pragma once
#include <cstdint>
#include <string>

#include "engine/render/GpuHandle.h"
#include "engine/render/IGraphicsDevice.h"

namespace engine {

// Base of the textures a material can sample: a size, a sampling mode and, once drawn, a texture on
// the graphics device. Textures are shared by the materials that use them (std::shared_ptr).
class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  const std::string& GetName() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  std::uint64_t InstanceId() const { return _instanceId; }

  EFilterMode GetFilterMode() const { return _sampling.filter; }
  void SetFilterMode(EFilterMode mode);
  ETextureWrapMode GetWrapMode() const { return _sampling.wrap; }
  void SetWrapMode(ETextureWrapMode mode);

  // The device texture to sample, after uploading what changed since the last draw.
  virtual std::uint32_t Prepare(IGraphicsDevice& device) const = 0;

 protected:
  Texture(int width, int height);
  // Called when sampling changed; the next Prepare applies it.
  virtual void SamplingChanged() {}

  int _width;
  int _height;
  TextureSampling _sampling;
  std::string _name;

 private:
  std::uint64_t _instanceId;
};

}  // namespace engine
