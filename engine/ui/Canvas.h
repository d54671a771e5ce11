#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectMask;
class ScreenBatch;
class Texture;

// The root of a user interface drawn over the cameras (a screen-space overlay): canvases draw
// by ascending sort order, each over the ones before. Its object's RectTransform covers the
// screen in canvas units (a CanvasScaler on the same object sets how big they are).
//
// Each frame the canvas checks its elements and rebuilds only what changed: a graphic's own
// triangles when it or its rectangle changed, the canvas's screen batch when any triangles,
// pose, opacity or clipping changed. The batch orders elements so that those sharing a texture
// and not separated by an overlapping element of another texture draw in one call.
class Canvas : public Component {
  HN_TYPE(Canvas, Component)

  int GetSortOrder() const { return _sortOrder; }
  void SetSortOrder(int order);
  // Screen pixels per canvas unit now.
  float ScaleFactor() const { return _scale; }

  // Lays out, rebuilds what changed and batches (the Render phase calls it).
  void UpdateBatch();
  // Brings the root's size and the element list up to date (the event system calls it before
  // raycasting).
  void Refresh();
  // Adds the batch to the screen overlay.
  void AddTo(ScreenBatch& batch) const;
  int DrawCallCount() const { return static_cast<int>(_runs.size()); }
  int VertexCount() const { return static_cast<int>(_batch.Vertices().size()); }

  // The raycast targets under a screen point, topmost first.
  void Raycast(Vector2 screenPoint, std::vector<Graphic*>& hits) const;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Element {
    Graphic* graphic;
    int clip;   // index into _clips, -1 for none
    int group;  // index into _groups, -1 for none
    std::uint64_t pose = 0;
    Color tint;
    Rect bounds;
    int depth = 0;
    int vertexStart = 0, vertexCount = 0, indexStart = 0, indexCount = 0;
    const Texture* texture = nullptr;
  };
  struct Clip {
    RectMask* mask;
    int parent;
    Rect rect;
  };
  struct Group {
    CanvasGroup* group;
    int parent;
    float alpha;
  };
  struct Run {
    std::shared_ptr<Texture> texture;
    int vertexStart, vertexCount, indexStart, indexCount;
  };

  void UpdateRoot();
  void Collect();
  void CollectFrom(const class SceneObject& object, int clip, int group);
  bool UpdateClips();
  bool UpdateGroups();
  void RebuildBatch();
  bool InsideClips(int clip, Vector2 point) const;

  int _sortOrder = 0;

  float _scale = 1.0f;
  Vector2 _screen;
  std::uint64_t _structureVersion = 0;
  std::vector<Element> _elements;
  std::vector<Clip> _clips;
  std::vector<Group> _groups;
  std::vector<int> _order;
  UiMesh _staging;
  UiMesh _batch;
  std::vector<Run> _runs;
  std::vector<Vertex> _clipScratch;
};

}  // namespace engine
