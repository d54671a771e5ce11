#pragma once
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// Opacity and touch handling for a whole subtree: its alpha multiplies every graphic below;
// not interactable makes the controls below ignore touches (and show their disabled colours);
// not blocking raycasts lets touches pass through its graphics to whatever lies under them.
// Groups above combine with it unless it ignores its parent groups.
class CanvasGroup : public Component {
  HN_TYPE(CanvasGroup, Component)

  float GetAlpha() const { return _alpha; }
  void SetAlpha(float a);
  bool GetInteractable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  bool GetBlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
  bool GetIgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

  // The groups over `object` (itself included), combined.
  static float EffectiveAlpha(const SceneObject& object);
  static bool AllowsInteraction(const SceneObject& object);
  static bool AllowsRaycasts(const SceneObject& object);

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace engine
