/*
 * Ties a toggle and buttons to the ad manager and the consent service. Each control looks up its
 * widget in OnCreate, subscribes in OnEnable and unsubscribes in OnDisable, so it reacts to no
 * input while disabled. The ad buttons turn on `_isOn`: OnUpdate polls until the ad is loaded, a
 * click disarms the button and asks for the ad, and the manager's callback raises the closed
 * event.
 */
#include "framework/advertise/AdvertiseControls.h"

#include "engine/ads/Consent.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "framework/advertise/AdvertiseManager.h"

namespace framework {

// The banner toggle.

void AdvertiseBannerToggle::OnCreate() { _toggle = engine::Ref<engine::Toggle>(GetComponent<engine::Toggle>()); }

void AdvertiseBannerToggle::OnEnable() {
  engine::Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  // Set before listening: the state shown is the manager's, not a change of it.
  toggle->SetIsOnWithoutNotify(AdvertiseManager::Instance()->AllowToShowBanner());
  _valueChanged = toggle->OnValueChanged().Subscribe(this, &AdvertiseBannerToggle::HandleValueChanged);
}

void AdvertiseBannerToggle::OnDisable() { _valueChanged.Reset(); }

void AdvertiseBannerToggle::OnUpdate() {
  engine::Toggle* toggle = _toggle.Get();
  bool loaded = AdvertiseManager::Instance()->IsBannerLoaded();
  // Written only on a change, so the toggle is not touched every frame.
  if (toggle && toggle->GetInteractable() != loaded) toggle->SetInteractable(loaded);
}

void AdvertiseBannerToggle::HandleValueChanged(bool isOn) { AdvertiseManager::Instance()->ShowBanner(isOn); }

void AdvertiseBannerToggle::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_toggle", _toggle);
}

// The two ad buttons.

void AdvertiseAdButton::OnCreate() {
  // A button already set through the `_button` field is kept.
  if (!_button) _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void AdvertiseAdButton::OnEnable() {
  // Tested afresh, because OnUpdate skips an armed button and its ad may have gone while the
  // component was disabled.
  SetStatus(IsAdLoaded());
  if (engine::Button* button = _button.Get())
    _clicked = button->OnClick().Subscribe(this, &AdvertiseAdButton::HandleClick);
}

void AdvertiseAdButton::OnDisable() { _clicked.Reset(); }

void AdvertiseAdButton::OnUpdate() {
  if (!_isOn) SetStatus(IsAdLoaded());
}

void AdvertiseAdButton::HandleClick() {
  // The button widget itself stays clickable while disarmed, so the click is dropped here.
  if (!_isOn) return;
  // Disarmed first, because the manager may answer inside ShowAd. If the ad was held back and is
  // still loaded, the next OnUpdate arms the button again.
  SetStatus(false);
  ShowAd();
}

void AdvertiseAdButton::SetStatus(bool isOn) {
  _isOn = isOn;
  engine::Image* icon = _icon.Get();
  if (!icon) return;
  const engine::AssetRef<engine::Sprite>& sprite = isOn ? _onSprite : _offSprite;
  // Without a sprite for this state the icon keeps its current one and only the tint changes.
  if (!sprite.Path().empty()) icon->SetSprite(sprite);
  icon->SetColor(isOn ? _onColor : _offColor);
}

void AdvertiseAdButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_onSprite", _onSprite);
  v("_offSprite", _offSprite);
  v("_onColor", _onColor);
  v("_offColor", _offColor);
  v("_icon", _icon);
  v("_button", _button);
}

bool AdvertiseInterstitialButton::IsAdLoaded() const { return AdvertiseManager::Instance()->IsInterstitialLoaded(); }

void AdvertiseInterstitialButton::ShowAd() {
  // The request ends after this button may have gone: only a living button raises its event.
  engine::Ref<AdvertiseInterstitialButton> self(this);
  // The event also comes when the manager's rationing let no ad through.
  AdvertiseManager::Instance()->ShowInterstitial([self] {
    if (AdvertiseInterstitialButton* b = self.Get()) b->_onClosed.Raise();
  });
}

bool AdvertiseVideoButton::IsAdLoaded() const { return AdvertiseManager::Instance()->IsVideoLoaded(); }

void AdvertiseVideoButton::ShowAd() {
  engine::Ref<AdvertiseVideoButton> self(this);
  // `earned` is false at once when no video is loaded or another one is on screen.
  AdvertiseManager::Instance()->ShowVideo([self](bool earned) {
    if (AdvertiseVideoButton* b = self.Get()) b->_onClosed.Raise(earned);
  });
}

// The consent reset.

void AdvertiseResetUMPButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void AdvertiseResetUMPButton::OnEnable() {
  if (engine::Button* button = _button.Get())
    _clicked = button->OnClick().Subscribe(this, &AdvertiseResetUMPButton::HandleClick);
}

void AdvertiseResetUMPButton::OnDisable() { _clicked.Reset(); }

void AdvertiseResetUMPButton::HandleClick() { engine::Consent::Service().ResetConsent(); }

void AdvertiseResetUMPButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_button", _button);
}

}  // namespace framework
