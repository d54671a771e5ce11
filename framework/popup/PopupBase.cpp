#include "framework/popup/PopupBase.h"

#include "engine/core/Reflection.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/popup/PopupManager.h"

namespace framework {

namespace {

// A fade of the group's alpha on real time, so that popups shown over a paused level still come
// and go.
engine::Tween Fade(const engine::Ref<engine::CanvasGroup>& group, float to) {
  return engine::TweenEngine::To([group] { return group ? group->GetAlpha() : 0.0f; },
                                 [group](float a) {
                                   if (group) group->SetAlpha(a);
                                 },
                                 to, PopupBase::FADE_DURATION)
      .SetUnscaledTime()
      .SetLink([group] { return static_cast<bool>(group); });
}

}  // namespace

engine::CanvasGroup* PopupBase::GetCanvasGroup() const { return _canvasGroup.Get(); }

bool PopupBase::BeginInit() {
  if (_isInitialized) return false;
  _isInitialized = true;
  return true;
}

void PopupBase::FadeIn() {
  engine::CanvasGroup* group = _canvasGroup.Get();
  if (!group) return;
  _tween.Kill();
  group->SetInteractable(true);
  group->SetAlpha(0.0f);
  engine::TweenEngine::Init();
  _tween = Fade(_canvasGroup, 1.0f);
}

void PopupBase::Close() {
  _isInitialized = false;
  engine::CanvasGroup* group = _canvasGroup.Get();
  if (!group) {
    Finish();
    return;
  }
  // The buttons of a closing popup are dead while it fades.
  group->SetInteractable(false);
  _tween.Kill();
  engine::TweenEngine::Init();
  engine::Ref<PopupBase> self(this);
  _tween = Fade(_canvasGroup, 0.0f).OnComplete([self] {
    if (PopupBase* popup = self.Get()) popup->Finish();
  });
}

void PopupBase::Finish() {
  _tween = {};
  if (PopupManager::HasInstance(false)) PopupManager::Instance()->Despawn(this);
}

void PopupBase::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_canvasGroup", _canvasGroup);
}

}  // namespace framework
