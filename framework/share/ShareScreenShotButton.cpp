/*
 * Forwards clicks to the share manager only while the component is enabled: OnCreate finds the
 * button, OnEnable subscribes to it and OnDisable drops the subscription.
 */
#include "framework/share/ShareScreenShotButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/share/ShareManager.h"

namespace framework {

void ShareScreenShotButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void ShareScreenShotButton::OnEnable() {
  // An object without a button is accepted; nothing is subscribed then.
  if (engine::Button* button = _button.Get())
    _clicked = button->OnClick().Subscribe(this, &ShareScreenShotButton::OnClick);
}

void ShareScreenShotButton::OnDisable() { _clicked.Reset(); }

void ShareScreenShotButton::OnClick() {
  // The manager is looked up on each click, and a null result makes the click do nothing.
  ShareManager* share = ShareManager::Instance();
  if (!share) return;
  if (_fileName.empty())
    share->ShareScreenshot(_subject, _text, _title);
  else
    share->ShareScreenshot(_subject, _text, _title, _fileName);
}

void ShareScreenShotButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_subject", _subject);
  v("_text", _text);
  v("_title", _title);
  v("_fileName", _fileName);
  v("_button", _button);
}

}  // namespace framework
