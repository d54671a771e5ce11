/*
 * Mirrors UserData's best score in a text element: the module is fetched once on creation, then
 * followed through its change event between enable and disable.
 */
#include "framework/userdata/UserDataBestScoreText.h"

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

void UserDataBestScoreText::OnCreate() {
  _text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  _userData = UserDataManager::Instance()->GetData<UserData>();
}

void UserDataBestScoreText::OnEnable() {
  if (!_userData) return;
  // Changes made while disabled were not heard, so the stored score is shown before subscribing.
  Show(_userData->GetBestScore());
  _bestScoreChanged = _userData->OnBestScoreChanged.Subscribe(this, &UserDataBestScoreText::Show);
}

void UserDataBestScoreText::OnDisable() { _bestScoreChanged.Reset(); }

void UserDataBestScoreText::Show(std::int64_t value) {
  // A score of 0 counts as no score and gives `_default`; 1 is the first to go through `_format`.
  if (engine::Text* text = _text.Get()) text->SetText(value < 1 ? _default : engine::Format(_format, value));
}

void UserDataBestScoreText::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_default", _default);
  v("_format", _format);
  v("_text", _text);
}

}  // namespace framework
