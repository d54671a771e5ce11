#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace framework {

// Shares a screenshot through ShareManager on a click of the button on its object, with the
// subject, text and title set per scene; an empty `_fileName` takes a time-stamped name.
class ShareScreenShotButton : public engine::Component {
  HN_TYPE(ShareScreenShotButton, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnClick();

  std::string _subject;
  std::string _text;
  std::string _title;
  std::string _fileName;
  engine::Ref<engine::Button> _button;
  engine::EventSubscription _clicked;
};

}  // namespace framework
