#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

class LocalAdNetwork;
class LocalConsent;
class SceneObject;
class Texture2D;

// A picture of the overlay's own: a texture over the whole rectangle, or the part `_uvRect` of it.
class LocalAdPicture : public Graphic {
  HN_TYPE(LocalAdPicture, Graphic)

  void SetTexture(std::shared_ptr<Texture2D> texture);
  const std::shared_ptr<Texture2D>& GetTexture() const { return _texture; }
  void SetUvRect(Rect uv);
  std::shared_ptr<Texture> MainTexture() const override;

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect) override;

 private:
  std::shared_ptr<Texture2D> _texture;
  Rect _uvRect{0, 0, 1, 1};
};

// What the local ad network and its consent form show, drawn with the engine's UI on a canvas of
// their own above every screen of the game (sort order SORT_ORDER), in whatever scene runs: the
// consent form (its main page and its options page), the banner strip at the bottom of the screen,
// and the full-screen interstitial or rewarded video with its close button and countdown. The
// pictures are the ads' own posters (LocalAdCreative), painted when an ad first shows.
//
// One overlay per world, made by the local back ends the first time they have something to show
// and kept across scene loads. Each frame it draws the consent form of the world's LocalConsent and
// the ads of its LocalAdNetwork (engine::Consent and engine::Ads), whatever else the world uses.
// Its buttons work through the event system (it adds one when the world has none), and every part
// of it on screen takes the touches that land on it, so a touch on an ad or on the form never
// reaches the game.
class LocalAdOverlay : public Component {
  HN_TYPE(LocalAdOverlay, Component)

  static constexpr int SORT_ORDER = 30000;
  static constexpr const char* OBJECT_NAME = "LocalAdOverlay";

  // The current world's overlay, made on first use; nullptr while the world is torn down.
  static LocalAdOverlay* Ensure();
  // The current world's overlay, or nullptr.
  static LocalAdOverlay* Find();

  // Brings what is drawn up to date with the back ends now (each frame does it in LateUpdate).
  void Refresh();

  // The parts, for tests and tools: the roots of the three views and their buttons.
  SceneObject* ConsentView() const { return _consent.Get(); }
  SceneObject* BannerView() const { return _banner.Get(); }
  SceneObject* FullScreenView() const { return _fullScreen.Get(); }
  Button* ConsentButton() const { return _consentButton.Get(); }
  Button* DoNotConsentButton() const { return _doNotConsentButton.Get(); }
  Button* ManageOptionsButton() const { return _manageButton.Get(); }
  Toggle* StoreInformationToggle() const { return _storeToggle.Get(); }
  Toggle* PersonalisedAdsToggle() const { return _personalToggle.Get(); }
  Button* ConfirmOptionsButton() const { return _confirmButton.Get(); }
  Button* CloseButton() const { return _closeButton.Get(); }
  Text* CountdownText() const { return _timerText.Get(); }

 protected:
  void OnLateUpdate() override;

 private:
  void Build();
  void BuildConsent(SceneObject* root);
  void BuildBanner(SceneObject* root);
  void BuildFullScreen(SceneObject* root);
  void ShowConsent(const LocalConsent* consent);
  void ShowBanner(const LocalAdNetwork* network);
  void ShowFullScreen(const LocalAdNetwork* network);
  void PressConsent();
  void PressDoNotConsent();
  void PressManageOptions();
  void PressConfirmOptions();
  void ChangeStoreInformation(bool on);
  void ChangePersonalisedAds(bool on);
  void PressClose();

  Ref<SceneObject> _consent, _consentMain, _consentOptions;
  Ref<Button> _consentButton, _doNotConsentButton, _manageButton, _confirmButton;
  Ref<Toggle> _storeToggle, _personalToggle;

  Ref<SceneObject> _banner;
  Ref<LocalAdPicture> _bannerPicture;
  Ref<Text> _bannerHeadline, _bannerSlogan, _bannerAction;
  Ref<Image> _bannerActionFace;
  std::uint32_t _bannerShown = 0;
  bool _bannerPainted = false;

  Ref<SceneObject> _fullScreen;
  Ref<LocalAdPicture> _picture;
  Ref<Text> _badgeText, _headline, _slogan, _actionText, _timerText, _waitText;
  Ref<Image> _actionFace, _progressFill;
  Ref<SceneObject> _progress, _waitCircle;
  Ref<Button> _closeButton;
  std::uint32_t _fullScreenShown = 0;
  bool _fullScreenPainted = false;
};

}  // namespace engine
