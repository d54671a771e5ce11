#pragma once
#include <string_view>

#include "engine/core/Color.h"

namespace engine {

// What a ScreenPosition puts on the screen: a component on the same object that has a line of
// text to show (the UI's text element is one).
class IScreenLabel {
 public:
  virtual ~IScreenLabel() = default;
  virtual std::string_view LabelText() const = 0;
  virtual Color LabelColor() const = 0;
  virtual float LabelSize() const = 0;
  // Whether the label is shown now (its component enabled and its object active).
  virtual bool LabelVisible() const = 0;
};

}  // namespace engine
