#pragma once
#include <string_view>

namespace engine {

class Component;
class FieldVisitor;

// Sets the sorting layer of `owner` (a renderer or a sorting group) by id or by name; one the
// project's settings do not have is logged naming the owner, and the layer stays as it was.
void SetSortingLayerID(const Component& owner, int& layerId, int id);
void SetSortingLayerName(const Component& owner, int& layerId, std::string_view name);

// The sorting layer of a renderer or a sorting group as scene fields: written by its name
// ("_sortingLayer": "Foreground"), read by name or by id ("_sortingLayerID": 2). A name or id
// the project's settings do not have is logged naming the field and the layer stays as it was.
void VisitSortingLayer(FieldVisitor& v, int& layerId);

}  // namespace engine
