#pragma once

namespace engine {

class FieldVisitor;

// The sorting layer of a renderer or a sorting group as scene fields: written by its name
// ("_sortingLayer": "Foreground"), read by name or by id ("_sortingLayerID": 2). A name or id
// the project's settings do not have is logged naming the field and the layer stays as it was.
void VisitSortingLayer(FieldVisitor& v, int& layerId);

}  // namespace engine
