/*
 * Carries score and rank between memory, the preference store and the payload. Saving writes only
 * when this instance is live, while copying goes through the setters, so a value that changes is
 * also announced.
 */
#include "framework/social/SocialUserData.h"

namespace framework {

void SocialUserData::Save() {
  _score.Save(_isMain);
  _rank.Save(_isMain);
}

void SocialUserData::Load() {
  _score.Load();
  _rank.Load();
}

void SocialUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const SocialUserData*>(other);
  if (!o) return;
  SetScore(o->_score.Get());
  SetRank(o->_rank.Get());
}

void SocialUserData::WritePayload(nlohmann::ordered_json& e) const {
  _score.WritePayload(e, "Score");
  _rank.WritePayload(e, "Rank");
}

void SocialUserData::ReadPayload(const nlohmann::ordered_json& e) {
  _score.ReadPayload(e, "Score");
  _rank.ReadPayload(e, "Rank");
}

}  // namespace framework
