#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace app {

// `highnoon --scene UiGallery`: every canvas widget and every popup kind on one page, over the
// game's own screens (whose popup host it uses; the screens themselves are hidden). The settings
// switches and icon buttons work on the player's settings (kept in memory for the run), the hold
// button opens a popup when held through, and the popup buttons show each kind: one button, a
// question (twice, to show two of a kind), and the wait sign for two seconds.
class UiGallery : public engine::Component {
  HN_TYPE(UiGallery, engine::Component)

  static constexpr const char* SCENE = "UiGallery";

 protected:
  void OnUpdate() override;

 private:
  friend void RegisterUiGallery();
  friend void BuildUiGallery(engine::Scene& scene);
  void ShowOk();
  void ShowQuestion();
  void ShowTwoQuestions();
  void ShowWait();
  void Answer(const std::string& what);
  void HandleHolding(float seconds);
  void HandleHeld();
  void HandleZoneTap();

  engine::Ref<engine::Text> _status;
  engine::Ref<engine::Text> _zoneText;
  engine::Ref<engine::Image> _holdRing;
  float _waitLeft = 0.0f;
  int _zoneTaps = 0;
  int _asked = 0;
};

// Registers the gallery's types and its scene by name; the in-memory preferences and the no-ads
// back end it runs on are set up when the scene is built.
void RegisterUiGallery();

}  // namespace app
