#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector2.h"

namespace engine {

// One finger as the event system follows it, handed to every pointer handler.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  // The topmost raycast target under the finger now, and the one it went down on.
  Ref<SceneObject> pointerCurrentRaycast;
  Ref<SceneObject> pointerPressRaycast;
  // The object under the finger that received the enter event.
  Ref<SceneObject> pointerEnter;
  // The object that took the press (its down handler, else its click handler), and the one that
  // takes the drag.
  Ref<SceneObject> pointerPress;
  Ref<SceneObject> rawPointerPress;
  Ref<SceneObject> pointerDrag;
  bool eligibleForClick = false;
  bool dragging = false;
  // A handler of the potential drag may turn this off to drag from the first movement (sliders).
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0.0f;
};

}  // namespace engine
