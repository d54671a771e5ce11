/*
 * Keeps a text element in step with the stored rank, from a module looked up once on creation and
 * followed through its change event while enabled.
 */
#include "framework/social/SocialRankText.h"

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "framework/social/SocialUserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

void SocialRankText::OnCreate() {
  _text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  if (UserDataManager* data = UserDataManager::Instance()) _socialUserData = data->GetData<SocialUserData>();
}

void SocialRankText::OnEnable() {
  if (!_socialUserData) return;
  // A rank that changed while this was disabled reached no handler here, so each enable shows the
  // current one first.
  HandleRankChanged(_socialUserData->GetRank());
  _rankChanged = _socialUserData->OnRankChanged.Subscribe(this, &SocialRankText::HandleRankChanged);
}

void SocialRankText::OnDisable() { _rankChanged.Reset(); }

void SocialRankText::HandleRankChanged(int rank) {
  // With the default `_format`, rank 12 shows as "12"; rank 0 shows `_default`.
  if (engine::Text* text = _text.Get()) text->SetText(rank <= 0 ? _default : engine::Format(_format, rank));
}

void SocialRankText::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_default", _default);
  v("_format", _format);
  v("_text", _text);
}

}  // namespace framework
