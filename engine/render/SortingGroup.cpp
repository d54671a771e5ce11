/*
 * Keeps a group's layer and order, and finds the group that an object or another group sorts
 * inside by walking up the parents. Enabled groups sit in a registry that OnEnable and OnDisable
 * keep up to date through the slot in _registry.
 */
#include "engine/render/SortingGroup.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SortingLayer.h"
#include "engine/render/SortingLayerField.h"

namespace engine {

// The engine:: is needed: inside the class the member's name hides the free function.
void SortingGroup::SetSortingLayerID(int id) { engine::SetSortingLayerID(*this, _sortingLayerID, id); }

const std::string& SortingGroup::GetSortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }

void SortingGroup::SetSortingLayerName(std::string_view name) {
  engine::SetSortingLayerName(*this, _sortingLayerID, name);
}

int SortingGroup::GetSortingLayerValue() const { return SortingLayer::GetLayerValueFromID(_sortingLayerID); }

// A disabled group does not end the walk; the search goes on above it.
SortingGroup* SortingGroup::Nearest(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->GetParent())
    if (auto* g = o->GetComponent<SortingGroup>(); g && g->IsActiveAndEnabled()) return g;
  return nullptr;
}

SortingGroup* SortingGroup::Parent() const {
  // Starts one object up, or the group would find itself.
  const SceneObject* parent = GetSceneObject().GetParent();
  return parent ? Nearest(*parent) : nullptr;
}

const std::vector<SortingGroup*>& SortingGroup::All() { return EnabledRegistry<SortingGroup>::Get().Items(); }

void SortingGroup::OnEnable() { EnabledRegistry<SortingGroup>::Get().Add(this, _registry); }
void SortingGroup::OnDisable() { RemoveEnabled<SortingGroup>(_registry); }

void SortingGroup::Fields(FieldVisitor& v) {
  Component::Fields(v);
  VisitSortingLayer(v, _sortingLayerID);
  v("_sortingOrder", _sortingOrder);
}

}  // namespace engine
