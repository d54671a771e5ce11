/*
 * Fills a one-button message popup from its template's widgets and reports the press once. The
 * shorter Init forms pass empty strings to the longest one, which sets the texts, stores the
 * callback and starts the fade; the button, wired in OnCreate, leads to HandleClick.
 */
#include "framework/popup/PopupOk.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace framework {

void PopupOk::Init(const std::string& title, const std::string& info, Callback callback) {
  Init(title, info, std::string(), std::string(), std::move(callback));
}

void PopupOk::Init(const std::string& title, const std::string& info, const std::string& buttonName,
                   Callback callback) {
  Init(title, info, buttonName, std::string(), std::move(callback));
}

void PopupOk::Init(const std::string& title, const std::string& info, const std::string& buttonName,
                   const std::string& buttonSprite, Callback callback) {
  // When BeginInit refuses, nothing is touched: the texts and the callback of the earlier Init
  // stay as they are.
  if (!BeginInit()) return;
  if (engine::Text* t = _titleText.Get()) t->SetText(title);
  if (engine::Text* t = _infoText.Get()) t->SetText(info);
  if (engine::Text* t = _buttonText.Get(); t && !buttonName.empty()) t->SetText(buttonName);
  if (engine::Image* image = _buttonImage.Get(); image && !buttonSprite.empty()) image->SetSprite(buttonSprite);
  _callback = std::move(callback);
  FadeIn();
}

void PopupOk::OnCreate() {
  if (engine::Button* button = _button.Get()) button->OnClick().Add(this, &PopupOk::HandleClick);
}

void PopupOk::HandleClick() {
  // A popup that is closing takes no more clicks.
  if (!IsInitialized()) return;
  // The callback is moved out and the member cleared before anything else runs, so a callback that
  // calls Init on this popup again does not lose the new one.
  Callback callback = std::move(_callback);
  _callback = nullptr;
  Close();
  if (callback) callback();
}

void PopupOk::Fields(engine::FieldVisitor& v) {
  PopupBase::Fields(v);
  v("_titleText", _titleText);
  v("_infoText", _infoText);
  v("_button", _button);
  v("_buttonImage", _buttonImage);
  v("_buttonText", _buttonText);
}

}  // namespace framework
