#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;

// Turns this frame's touches (the mouse is finger 0) into pointer events on the UI: enter, exit,
// down, up, click, begin drag, drag and end drag, delivered to the topmost raycast target under
// the finger and up its parents to the first handler. It runs in EarlyUpdate right after input,
// so IsPointerOverUI answers for a touch from its very first frame, before any OnUpdate reads it.
//
// A drag begins once the finger has moved the drag threshold (scaled by screen density: the
// threshold is in pixels at 160 dots per inch) from where it went down; the press then goes to
// the drag's owner, so a drag that starts on a button inside a scroll view scrolls and does not
// click. A click comes on the lift when the finger is still over what took the press.
class EventSystem : public Component {
  HN_TYPE(EventSystem, Component)

  // The enabled event system of the world, or nullptr.
  static EventSystem* Current();
  // Whether finger `fingerId` touches a UI raycast target this frame.
  static bool IsPointerOverUI(int fingerId);

  int GetPixelDragThreshold() const { return _pixelDragThreshold; }
  void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels; }
  // The threshold on this screen, in pixels.
  float DragThresholdPixels() const;

  // The raycast targets under a screen point, topmost first (canvases of higher sort order first).
  static void RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& hits);

  // The frame's work (the loop calls it): the current system processes the touches.
  static void ProcessCurrent();
  void Process();

  // The state of a finger followed now, or nullptr.
  const PointerEventData* Pointer(int fingerId) const;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Finger {
    PointerEventData data;
    bool seen = false;
    bool overUi = false;
  };
  Finger& FingerFor(int id);
  void Press(PointerEventData& data, SceneObject* hit);
  void Move(PointerEventData& data, SceneObject* hit);
  void Release(PointerEventData& data, SceneObject* hit, bool cancelled);
  void UpdateEnter(PointerEventData& data, SceneObject* hit);

  int _pixelDragThreshold = 10;
  std::vector<Finger> _fingers;
  std::vector<Graphic*> _hits;
};

}  // namespace engine
