/*
 * Fills a two-button question popup from its template's widgets and passes on one answer. The
 * shorter Init forms fill the missing names and sprites with empty strings and end in the longest
 * one, which stores both callbacks and starts the fade. The buttons are wired in OnCreate, and
 * both clicks meet in Answer, which picks the callback by side, closes the popup and then runs it.
 */
#include "framework/popup/PopupYesNo.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace framework {

void PopupYesNo::Init(const std::string& title, const std::string& info, Callback leftCallback,
                      Callback rightCallback) {
  Init(title, info, std::string(), std::string(), std::string(), std::string(), std::move(leftCallback),
       std::move(rightCallback));
}

void PopupYesNo::Init(const std::string& title, const std::string& info, const std::string& leftButtonName,
                      const std::string& rightButtonName, Callback leftCallback, Callback rightCallback) {
  Init(title, info, leftButtonName, rightButtonName, std::string(), std::string(), std::move(leftCallback),
       std::move(rightCallback));
}

void PopupYesNo::Init(const std::string& title, const std::string& info, const std::string& leftButtonName,
                      const std::string& rightButtonName, const std::string& leftButtonSprite,
                      const std::string& rightButtonSprite, Callback leftCallback, Callback rightCallback) {
  // A refused call changes nothing, so the question already on show keeps its texts and its
  // callbacks.
  if (!BeginInit()) return;
  if (engine::Text* t = _titleText.Get()) t->SetText(title);
  if (engine::Text* t = _infoText.Get()) t->SetText(info);
  // An empty name leaves the label alone. Since nothing here restores the template's label, a
  // reused copy still carries the name set by an earlier Init.
  if (engine::Text* t = _leftButtonText.Get(); t && !leftButtonName.empty()) t->SetText(leftButtonName);
  if (engine::Text* t = _rightButtonText.Get(); t && !rightButtonName.empty()) t->SetText(rightButtonName);
  if (engine::Image* image = _leftButtonImage.Get(); image && !leftButtonSprite.empty())
    image->SetSprite(leftButtonSprite);
  if (engine::Image* image = _rightButtonImage.Get(); image && !rightButtonSprite.empty())
    image->SetSprite(rightButtonSprite);
  _leftCallback = std::move(leftCallback);
  _rightCallback = std::move(rightCallback);
  FadeIn();
}

void PopupYesNo::OnCreate() {
  // Both buttons are optional: a template without one of them simply cannot give that answer.
  if (engine::Button* button = _leftButton.Get()) button->OnClick().Add(this, &PopupYesNo::HandleLeftClick);
  if (engine::Button* button = _rightButton.Get()) button->OnClick().Add(this, &PopupYesNo::HandleRightClick);
}

void PopupYesNo::Answer(bool left) {
  // A popup that is closing takes no more clicks, on either button.
  if (!IsInitialized()) return;
  // Only the pressed side's callback is moved out, into a local that outlives the clearing below.
  Callback callback = std::move(left ? _leftCallback : _rightCallback);
  // Both sides are dropped, the one not chosen too, so whatever its callback captured is released
  // now and not held while the popup waits in its pool.
  _leftCallback = nullptr;
  _rightCallback = nullptr;
  Close();
  // This runs last so that the callback may call Init on this popup or open another without its
  // work being undone here. An empty callback is allowed and means that the press only closes the
  // popup.
  if (callback) callback();
}

void PopupYesNo::Fields(engine::FieldVisitor& v) {
  PopupBase::Fields(v);
  v("_titleText", _titleText);
  v("_infoText", _infoText);
  v("_leftButton", _leftButton);
  v("_leftButtonImage", _leftButtonImage);
  v("_leftButtonText", _leftButtonText);
  v("_rightButton", _rightButton);
  v("_rightButtonImage", _rightButtonImage);
  v("_rightButtonText", _rightButtonText);
}

}  // namespace framework
