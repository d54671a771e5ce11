#pragma once
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class Image;
class Toggle;
}  // namespace engine

namespace framework {

// Allows or hides the banner from a toggle on the same object. The toggle starts at the ad
// manager's AllowToShowBanner and can be operated only once a banner has loaded.
class AdvertiseBannerToggle : public engine::Component {
  HN_TYPE(AdvertiseBannerToggle, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void HandleValueChanged(bool isOn);

  engine::Ref<engine::Toggle> _toggle;
  engine::EventSubscription _valueChanged;
};

// What the two ad buttons share: a button on the same object, armed while its ad is ready (its
// icon shows `_onSprite` tinted `_onColor`, else `_offSprite` tinted `_offColor`). A disarmed
// button tests its ad each frame and arms itself once one has loaded; an armed one is not tested
// again until it was pressed.
class AdvertiseAdButton : public engine::Component {
  HN_TYPE(AdvertiseAdButton, engine::Component)

  bool IsOn() const { return _isOn; }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  // The ad is ready to show.
  virtual bool IsAdLoaded() const = 0;
  // Plays the ad; the button was disarmed just before.
  virtual void ShowAd() = 0;
  void SetStatus(bool isOn);

 private:
  void HandleClick();

  engine::AssetRef<engine::Sprite> _onSprite;
  engine::AssetRef<engine::Sprite> _offSprite;
  engine::Color _onColor = engine::Color::White();
  engine::Color _offColor{1, 1, 1, 0.5f};
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Button> _button;
  bool _isOn = false;
  engine::EventSubscription _clicked;
};

// Plays an interstitial on a tap (through the ad manager's rationing); `OnClosed` is raised when
// the request has ended.
class AdvertiseInterstitialButton : public AdvertiseAdButton {
  HN_TYPE(AdvertiseInterstitialButton, AdvertiseAdButton)

  engine::Event<>& OnClosed() { return _onClosed; }

 protected:
  bool IsAdLoaded() const override;
  void ShowAd() override;

 private:
  engine::Event<> _onClosed;
};

// Plays a rewarded video on a tap; `OnClosed` is raised with whether the player earned the reward.
class AdvertiseVideoButton : public AdvertiseAdButton {
  HN_TYPE(AdvertiseVideoButton, AdvertiseAdButton)

  engine::Event<bool>& OnClosed() { return _onClosed; }

 protected:
  bool IsAdLoaded() const override;
  void ShowAd() override;

 private:
  engine::Event<bool> _onClosed;
};

// Forgets the stored consent on a tap, so that the next start asks the player again where consent
// is required.
class AdvertiseResetUMPButton : public engine::Component {
  HN_TYPE(AdvertiseResetUMPButton, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleClick();

  engine::Ref<engine::Button> _button;
  engine::EventSubscription _clicked;
};

}  // namespace framework
