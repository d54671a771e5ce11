#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/EnabledRegistry.h"

namespace engine {

// Makes the renderers on its object and under it sort as one unit among the other transparent
// draws: the unit takes the group's sorting layer and order in layer and its distance from the
// group's position; inside it the renderers sort by their own layers, orders and distances.
// Groups nest: a group under another is one unit inside it. Only enabled groups of active objects
// count; opaque draws are not affected.
class SortingGroup : public Component {
  HN_TYPE(SortingGroup, Component)

  int GetSortingLayerID() const { return _sortingLayerID; }
  // An id the project's settings do not have is logged and ignored.
  void SetSortingLayerID(int id);
  const std::string& GetSortingLayerName() const;
  // A name the project's settings do not have is logged and ignored.
  void SetSortingLayerName(std::string_view name);
  // The value of its sorting layer.
  int GetSortingLayerValue() const;
  int GetSortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // The nearest enabled group on `object` or above it, or nullptr.
  static SortingGroup* Nearest(const SceneObject& object);
  // The group this one sorts inside: the nearest above its object, or nullptr.
  SortingGroup* Parent() const;
  // The enabled groups of the current world, in no particular order.
  static const std::vector<SortingGroup*>& All();
  // Grows with every enabling in a world: tells groups apart in a steady order.
  std::uint64_t EnableOrder() const { return _registry.order; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _sortingLayerID = 0;
  int _sortingOrder = 0;
  RegistrySlot _registry;
};

}  // namespace engine
