/*
 * Turns layer names into indices and bit masks, and back, for the current world. Lookups go
 * through Names() to that world's table, in which non-empty names from the project settings
 * replace the built-in ones.
 */
#include "engine/core/Layers.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::array<std::string, Layers::COUNT> Defaults() {
  std::array<std::string, Layers::COUNT> names{};
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}
// A world's layer names: the built-in ones and those of the project's settings.
struct LayerNames {
  std::array<std::string, Layers::COUNT> names = Defaults();
  LayerNames() {
    const auto& project = ProjectSettings::LayerNames();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (!project[i].empty()) names[i] = project[i];
  }
};
std::array<std::string, Layers::COUNT>& Names() { return World::Current().Get<LayerNames>().names; }
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < COUNT; ++i)
    if (n[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  // Static because a reference to it is returned.
  static const std::string none;
  if (layer < 0 || layer >= COUNT) return none;
  return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= COUNT) {
    Log::Error("layer {} is outside 0..31", layer);
    return;
  }
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // Shifted as unsigned so that layer 31 can set the top bit. With the built-in names, "Default"
    // and "UI" give 1 | 32 = 33.
    if (layer >= 0) mask |= static_cast<int>(1u << static_cast<unsigned>(layer));
  }
  return mask;
}

}  // namespace engine
