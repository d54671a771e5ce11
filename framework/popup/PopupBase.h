#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace framework {

// The base of every popup: the fade in on Init and out on Close, and the way back to the popup
// manager's pool. Without a canvas group the popup shows and goes at once.
//
// A popup takes no clicks once it is closing: Close clears IsInitialized at once, turns its canvas
// group's controls off for the fade and its buttons ignore what still reaches them, so a double tap
// calls back once.
class PopupBase : public engine::Component {
  HN_TYPE(PopupBase, engine::Component)

  static constexpr float FADE_DURATION = 0.3f;

  // Set by Init, cleared by Close.
  bool IsInitialized() const { return _isInitialized; }
  // Fades out (or goes at once) and returns to the manager's pool. Closing again while fading
  // restarts the fade from the alpha it has reached; the popup returns to its pool once.
  virtual void Close();

  engine::CanvasGroup* GetCanvasGroup() const;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Marks the popup initialised and fades it in; false when it already was (a second Init is ignored).
  bool BeginInit();
  // Step 7 of Init: from alpha 0 to 1.
  void FadeIn();

 private:
  void Finish();

  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Tween _tween;
  bool _isInitialized = false;
};

}  // namespace framework
