/*
 * Checks sorting layers against the project's settings before storing them, for the setters and
 * for scene fields alike. A refused value leaves layerId untouched.
 */
#include "engine/render/SortingLayerField.h"

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SortingLayer.h"

namespace engine {

void SetSortingLayerID(const Component& owner, int& layerId, int id) {
  if (!SortingLayer::IsValid(id)) {
    Log::Error("{} on \"{}\": sorting layer id {} is not in the project's settings", owner.GetType().Name(),
               owner.GetName(), id);
    return;
  }
  layerId = id;
}

void SetSortingLayerName(const Component& owner, int& layerId, std::string_view name) {
  int id = SortingLayer::NameToID(name);
  if (id < 0) {
    Log::Error("{} on \"{}\": sorting layer \"{}\" is not in the project's settings", owner.GetType().Name(),
               owner.GetName(), name);
    return;
  }
  layerId = id;
}

void VisitSortingLayer(FieldVisitor& v, int& layerId) {
  // Writing gives the name alone; the id is only ever read.
  if (!v.IsReading()) {
    std::string name = SortingLayer::IDToName(layerId);
    v("_sortingLayer", name);
    return;
  }
  std::string name;
  // Stays -1 when the field does not set it, which the test below takes as no id given.
  std::int64_t id = -1;
  v("_sortingLayer", name);
  v("_sortingLayerID", id);
  // A name wins over an id, even when the name is unknown.
  if (!name.empty()) {
    int found = SortingLayer::NameToID(name);
    if (found < 0)
      Log::Error("sorting layer \"{}\" ({}) is not in the project's settings; the layer stays \"{}\"", name,
                 v.Describe("_sortingLayer"), SortingLayer::IDToName(layerId));
    else
      layerId = found;
  } else if (id != -1) {
    // The range is tested on 64 bits before the cast, since 4294967298 would otherwise shrink to 2
    // and could pass as a valid layer.
    if (id < INT32_MIN || id > INT32_MAX || !SortingLayer::IsValid(static_cast<int>(id)))
      Log::Error("sorting layer id {} ({}) is not in the project's settings; the layer stays \"{}\"", id,
                 v.Describe("_sortingLayerID"), SortingLayer::IDToName(layerId));
    else
      layerId = static_cast<int>(id);
  }
}

}  // namespace engine
