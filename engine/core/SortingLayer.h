#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sorting layer: what decides, before the order in layer, which of two transparent draws
// (sprites above all) comes on top. Layers are named in the project's settings with a stable id
// and a value; draws on a layer of a higher value are drawn later, on top. "Default" (id 0,
// value 0) is always there.
//
// The layers are the project's; every world starts with them, and SetLayers changes those of the
// current world (as the settings do when they are loaded).
struct SortingLayer {
  static constexpr int DEFAULT_ID = 0;
  static constexpr const char* DEFAULT_NAME = "Default";

  std::string name;
  int id = DEFAULT_ID;
  int value = 0;

  // The current world's layers by ascending value.
  static const std::vector<SortingLayer>& Layers();
  // Makes `layers` (with "Default" added when missing) the current world's; false, with the reason
  // in `error` and the layers unchanged, when a name or id repeats, a name is empty, or "Default"
  // is not id 0 with value 0.
  static bool SetLayers(std::vector<SortingLayer> layers, std::string& error);
  // Checks and completes a list of layers as SetLayers does, without applying it.
  static bool Validate(std::vector<SortingLayer>& layers, std::string& error);

  // The id of the layer of that name, or -1.
  static int NameToID(std::string_view name);
  // The name of the layer of that id, empty when there is none.
  static const std::string& IDToName(int id);
  static bool IsValid(int id);
  // The value of the layer of that id (0, Default's, when there is none).
  static int GetLayerValueFromID(int id);
  static int GetLayerValueFromName(std::string_view name);
};

}  // namespace engine
