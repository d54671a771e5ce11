/*
 * Keeps one list of sorting layers per world, filled from the project settings when that world
 * first needs it, and searches it linearly to translate between name, id and value. SetLayers
 * replaces the list only once Validate has accepted, completed and sorted it. Layers and IDToName
 * hand out references into that list, so names and elements must not be held across a SetLayers
 * call.
 */
#include "engine/core/SortingLayer.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// A world's sorting layers: those of the project's settings.
struct WorldSortingLayers {
  std::vector<SortingLayer> layers = ProjectSettings::SortingLayers();
};
std::vector<SortingLayer>& Current() { return World::Current().Get<WorldSortingLayers>().layers; }

const SortingLayer* Find(int id) {
  for (const SortingLayer& l : Current())
    if (l.id == id) return &l;
  return nullptr;
}
}  // namespace

const std::vector<SortingLayer>& SortingLayer::Layers() { return Current(); }

bool SortingLayer::Validate(std::vector<SortingLayer>& layers, std::string& error) {
  bool hasDefault = false;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const SortingLayer& l = layers[i];
    if (l.name.empty()) {
      error = fmt::format("sorting layer {} has no name", l.id);
      return false;
    }
    if (l.name == DEFAULT_NAME || l.id == DEFAULT_ID) {
      // An entry that matches Default by name or by id must match by both and have value 0:
      // "Default" with id 3 fails, and so does "UI" with id 0.
      if (l.name != DEFAULT_NAME || l.id != DEFAULT_ID || l.value != 0) {
        error = fmt::format("sorting layer \"{}\" (id {}, value {}): \"Default\" is id 0 with value 0 and no other",
                            l.name, l.id, l.value);
        return false;
      }
      hasDefault = true;
    }
    // Looking only at earlier entries compares each pair once; a second correct Default entry is
    // caught here by its name.
    for (std::size_t j = 0; j < i; ++j) {
      if (layers[j].name == l.name) {
        error = fmt::format("sorting layer \"{}\" is named twice", l.name);
        return false;
      }
      if (layers[j].id == l.id) {
        error = fmt::format("sorting layers \"{}\" and \"{}\" have the same id {}", layers[j].name, l.name, l.id);
        return false;
      }
    }
  }
  // Reached only when all checks passed, so a rejected list stays as given. UI 10 and Background
  // -5 become Background -5, Default 0, UI 10.
  if (!hasDefault) layers.push_back({DEFAULT_NAME, DEFAULT_ID, 0});
  // Equal values keep the order they were given in.
  std::stable_sort(layers.begin(), layers.end(),
                   [](const SortingLayer& a, const SortingLayer& b) { return a.value < b.value; });
  return true;
}

bool SortingLayer::SetLayers(std::vector<SortingLayer> layers, std::string& error) {
  if (!Validate(layers, error)) return false;
  Current() = std::move(layers);
  return true;
}

int SortingLayer::NameToID(std::string_view name) {
  for (const SortingLayer& l : Current())
    if (l.name == name) return l.id;
  return -1;
}

const std::string& SortingLayer::IDToName(int id) {
  // Static, so that an unknown id can also be answered with a reference that outlives the call.
  static const std::string none;
  const SortingLayer* l = Find(id);
  return l ? l->name : none;
}

bool SortingLayer::IsValid(int id) { return Find(id) != nullptr; }

int SortingLayer::GetLayerValueFromID(int id) {
  const SortingLayer* l = Find(id);
  return l ? l->value : 0;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
  int id = NameToID(name);
  return id < 0 ? 0 : GetLayerValueFromID(id);
}

}  // namespace engine
