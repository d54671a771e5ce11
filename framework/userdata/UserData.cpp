/*
 * Moves the four general player values between memory, the preference store and the payload, one
 * call per value. Loading and reading a payload raise no events; copying from another module does,
 * for values that differ.
 */
#include "framework/userdata/UserData.h"

namespace framework {

void UserData::Save() {
  _firstTimePlay.Save(_isMain);
  _lastScore.Save(_isMain);
  _bestScore.Save(_isMain);
  _playTime.Save(_isMain);
}

void UserData::Load() {
  _firstTimePlay.Load();
  _lastScore.Load();
  _bestScore.Load();
  _playTime.Load();
}

void UserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const UserData*>(other);
  if (!o) return;
  // The setters skip equal values: copying a best score of 50 onto 50 neither writes nor raises
  // the event.
  SetFirstTimePlay(o->GetFirstTimePlay());
  SetLastScore(o->GetLastScore());
  SetBestScore(o->GetBestScore());
  SetPlayTime(o->GetPlayTime());
}

void UserData::WritePayload(nlohmann::ordered_json& e) const {
  _firstTimePlay.WritePayload(e, "FirstTimePlay");
  _lastScore.WritePayload(e, "LastScore");
  _bestScore.WritePayload(e, "BestScore");
  _playTime.WritePayload(e, "PlayTime");
}

void UserData::ReadPayload(const nlohmann::ordered_json& e) {
  _firstTimePlay.ReadPayload(e, "FirstTimePlay");
  _lastScore.ReadPayload(e, "LastScore");
  _bestScore.ReadPayload(e, "BestScore");
  _playTime.ReadPayload(e, "PlayTime");
}

}  // namespace framework
