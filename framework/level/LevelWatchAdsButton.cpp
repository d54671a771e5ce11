/*
 * Runs the button that accepts the continue offer. Enabling starts the icon's wobble, sets the
 * button by whether a video is loaded and subscribes to clicks. Each update during the offer then
 * polls for a late video and redraws the time left, and a tap turns the button off and passes the
 * request to the level manager.
 */
#include "framework/level/LevelWatchAdsButton.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/level/LevelManager.h"

namespace framework {

LevelWatchAdsButton::~LevelWatchAdsButton() { _sequence.Kill(); }

void LevelWatchAdsButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void LevelWatchAdsButton::StartWobble() {
  engine::Image* video = _videoImage.Get();
  if (!video) return;
  engine::Transform& t = video->GetTransform();
  // An earlier wobble may have been stopped mid-turn, so the new one starts from upright.
  t.SetLocalRotation(engine::Quaternion::Identity());
  // The tween callbacks capture this reference and not the component, and test it before each use
  // because the image may be destroyed while the sequence runs.
  engine::Ref<engine::Image> target = _videoImage;
  auto turn = [target](float degrees, float seconds) {
    return engine::TweenEngine::To(
        [target] { return target ? target->GetTransform().GetLocalRotation() : engine::Quaternion::Identity(); },
        [target](engine::Quaternion q) {
          if (target) target->GetTransform().SetLocalRotation(q);
        },
        engine::Quaternion::Euler(0, 0, degrees), seconds);
  };
  // One pass lasts 1.8 s: a 0.4 s wait, 0.8 s of swinging between 8 and -8 degrees and back to 0,
  // then a turn from 0 to 0 that merely holds still for 0.6 s.
  _sequence = engine::TweenEngine::CreateSequence();
  _sequence.AppendInterval(0.4f)
      .Append(turn(8, 0.1f))
      .Append(turn(-8, 0.2f))
      .Append(turn(8, 0.2f))
      .Append(turn(-8, 0.2f))
      .Append(turn(0, 0.1f))
      .Append(turn(0, 0.6f))
      .SetLoops(-1)
      .SetLink([target] { return static_cast<bool>(target); });
}

void LevelWatchAdsButton::OnEnable() {
  // OnDisable leaves the sequence alone, so the old one must end here or two would turn the same
  // image.
  _sequence.Kill();
  StartWobble();
  if (engine::Button* button = _button.Get()) {
    button->SetInteractable(AdvertiseManager::Instance()->IsVideoLoaded());
    _clicked = button->OnClick().Subscribe(this, &LevelWatchAdsButton::OnTap);
  }
}

void LevelWatchAdsButton::OnDisable() {
  if (engine::Button* button = _button.Get()) button->SetInteractable(false);
  _clicked.Reset();
}

void LevelWatchAdsButton::OnUpdate() {
  LevelManager* level = LevelManager::Instance();
  // In other states the button, the fill and the countdown keep what they last had.
  if (level->GetState() != ELevelState::GameOver0) return;
  engine::Button* button = _button.Get();
  // Covers a video that finishes loading after OnEnable; this check only ever turns the button on.
  if (button && !button->GetInteractable() && AdvertiseManager::Instance()->IsVideoLoaded())
    button->SetInteractable(true);
  if (engine::Image* image = _percentImage.Get()) image->SetFillAmount(level->GetWaitTimeRatio());
  // Halves go to the even number: 2.5 shows 2, 3.5 shows 4.
  if (engine::Text* text = _countDownText.Get())
    text->SetText(engine::Format(_format, static_cast<int>(std::nearbyint(level->GetWaitTime()))));
}

void LevelWatchAdsButton::OnTap() {
  if (engine::Button* button = _button.Get()) button->SetInteractable(false);
  LevelManager::Instance()->WatchAds();
}

void LevelWatchAdsButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_percentImage", _percentImage);
  v("_format", _format);
  v("_countDownText", _countDownText);
  v("_videoImage", _videoImage);
  v("_button", _button);
}

}  // namespace framework
