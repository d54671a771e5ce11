#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace framework {

// Shows the application's version string in a text element when created.
class Version : public engine::Component {
  HN_TYPE(Version, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

  std::string _format = "{0}";
  engine::Ref<engine::Text> _text;

 protected:
  void OnCreate() override;
};

}  // namespace framework
