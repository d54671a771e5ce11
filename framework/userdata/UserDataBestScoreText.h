#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace framework {

class UserData;

// Shows the player's best score in the text element on its object, `_default` while it is below 1.
class UserDataBestScoreText : public engine::Component {
  HN_TYPE(UserDataBestScoreText, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(std::int64_t value);

  std::string _default;
  std::string _format = "{0}";
  engine::Ref<engine::Text> _text;
  UserData* _userData = nullptr;  // owned by the user data manager
  engine::EventSubscription _bestScoreChanged;
};

}  // namespace framework
