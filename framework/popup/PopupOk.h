#pragma once
#include <functional>
#include <string>

#include "framework/popup/PopupBase.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace framework {

// A message with one button. The callback runs after the button has closed the popup.
class PopupOk : public PopupBase {
  HN_TYPE(PopupOk, PopupBase)

  using Callback = std::function<void()>;

  void Init(const std::string& title, const std::string& info, Callback callback);
  void Init(const std::string& title, const std::string& info, const std::string& buttonName, Callback callback);
  // An empty button name keeps the template's label; an empty sprite keeps its picture.
  void Init(const std::string& title, const std::string& info, const std::string& buttonName,
            const std::string& buttonSprite, Callback callback);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;

 private:
  void HandleClick();

  engine::Ref<engine::Text> _titleText;
  engine::Ref<engine::Text> _infoText;
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Image> _buttonImage;
  engine::Ref<engine::Text> _buttonText;
  Callback _callback;
};

}  // namespace framework
