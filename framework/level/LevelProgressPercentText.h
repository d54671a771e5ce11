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

// Shows the level's completion as a whole percentage (halves to the even number), `_default` while it rounds to 0.
class LevelProgressPercentText : public engine::Component {
  HN_TYPE(LevelProgressPercentText, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(float value);

  std::string _default = "0% CLEARED";
  std::string _format = "{0}% CLEARED";
  engine::Ref<engine::Text> _text;
  engine::EventSubscription _ratioChanged;
};

}  // namespace framework
