#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {
class Text;
}  // namespace engine

namespace app {

// The shader gallery: one object per look of the renderer, named under it. At the back the Standard
// shader's four rendering modes (opaque, cutout, fade, transparent) over a striped wall; at the
// front "Transparent/Diffuse", "Unlit/Color", "Unlit/Texture" with its texture scaled and offset,
// and a material in error (a keyword its shader does not declare), drawn with the error shader.
//   highnoon --scene ShaderGallery
class ShaderGallery : public engine::Component {
  HN_TYPE(ShaderGallery, engine::Component)

 public:
  void Label(engine::Vector3 at, const char* text);

 protected:
  void OnLateUpdate() override;

 private:
  struct Entry {
    engine::Vector3 at;
    engine::Ref<engine::Text> label;
  };
  std::vector<Entry> _labels;
};

// Registers the gallery's type and its scene by name.
void RegisterShaderGallery();

}  // namespace app
