#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace framework {

class SocialUserData;

// Shows the player's leaderboard rank (as SocialUserData stores it) in the text element on its
// object: `_default` while no rank is known (0 or less), else `_format` with the rank for "{0}".
class SocialRankText : public engine::Component {
  HN_TYPE(SocialRankText, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleRankChanged(int rank);

  std::string _default = "Loading";
  std::string _format = "{0}";
  engine::Ref<engine::Text> _text;
  SocialUserData* _socialUserData = nullptr;  // owned by the user data manager
  engine::EventSubscription _rankChanged;
};

}  // namespace framework
