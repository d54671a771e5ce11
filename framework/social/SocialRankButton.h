#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace framework {

// Opens the games services' leaderboard screen on a click of the button on its object. Signed out,
// the click asks for a manual sign-in instead and opens the screen once that sign-in succeeds; a
// button disabled in between forgets the request.
class SocialRankButton : public engine::Component {
  HN_TYPE(SocialRankButton, engine::Component)

  // A leaderboard screen was asked for while signed out.
  bool IsPending() const { return _pending; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnClick();
  void HandleInitialized();

  engine::Ref<engine::Button> _button;
  bool _pending = false;
  engine::EventSubscription _initialized;
  engine::EventSubscription _clicked;
};

}  // namespace framework
