#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace framework {

// A label that shows the value of the slider on its element through `_format` ("{0:F1}").
class SliderValue : public engine::Component {
  HN_TYPE(SliderValue, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleValueChanged(float value);

  engine::Ref<engine::Text> _text;
  std::string _format = "{0}";
  engine::Ref<engine::Slider> _slider;
  engine::EventSubscription _valueChanged;
};

}  // namespace framework
