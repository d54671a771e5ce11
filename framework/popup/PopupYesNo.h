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

// A question with a left and a right button. Each callback runs after its button has closed the
// popup; only the first press of a showing popup counts.
class PopupYesNo : public PopupBase {
  HN_TYPE(PopupYesNo, PopupBase)

  using Callback = std::function<void()>;

  void Init(const std::string& title, const std::string& info, Callback leftCallback, Callback rightCallback);
  void Init(const std::string& title, const std::string& info, const std::string& leftButtonName,
            const std::string& rightButtonName, Callback leftCallback, Callback rightCallback);
  // Empty names keep the template's labels; empty sprites keep its pictures.
  void Init(const std::string& title, const std::string& info, const std::string& leftButtonName,
            const std::string& rightButtonName, const std::string& leftButtonSprite,
            const std::string& rightButtonSprite, Callback leftCallback, Callback rightCallback);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;

 private:
  void HandleLeftClick() { Answer(true); }
  void HandleRightClick() { Answer(false); }
  void Answer(bool left);

  engine::Ref<engine::Text> _titleText;
  engine::Ref<engine::Text> _infoText;
  engine::Ref<engine::Button> _leftButton;
  engine::Ref<engine::Image> _leftButtonImage;
  engine::Ref<engine::Text> _leftButtonText;
  engine::Ref<engine::Button> _rightButton;
  engine::Ref<engine::Image> _rightButtonImage;
  engine::Ref<engine::Text> _rightButtonText;
  Callback _leftCallback;
  Callback _rightCallback;
};

}  // namespace framework
