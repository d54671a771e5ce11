/*
 * Declares a component that mirrors a score in a text and listens for changes only between enable
 * and disable.
 */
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

// Shows the run's score, `_default` while it is below 1.
class LevelProgressScoreText : public engine::Component {
  HN_TYPE(LevelProgressScoreText, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Serves both the first draw and the change event, so its parameter must fit the event's
  // argument.
  void Show(std::int64_t value);

  std::string _default = "";
  std::string _format = "{0}";
  engine::Ref<engine::Text> _text;
  engine::EventSubscription _scoreChanged;
};

}  // namespace framework
