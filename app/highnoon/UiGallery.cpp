/*
 * Builds one canvas page of cards that exercise the widgets and popups, and handles what the page
 * reports back. The build first swaps in its own services, then makes the camera and audio
 * manager, loads the game's screens for their popup host, and creates the page with the lifecycle
 * suspended, so that components can be wired to each other before the tree is activated. Widget
 * fields are filled from JSON, in which live objects are passed as handles. Button clicks and hold
 * events lead to the component's handlers, which spawn popups or change texts, and popup callbacks
 * end in one shared status line. A per-frame countdown closes the wait popup.
 */
#include "app/highnoon/UiGallery.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/NoAdsConsent.h"
#include "engine/ads/NoAdsSdk.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioMusicButton.h"
#include "framework/audio/AudioMusicToggle.h"
#include "framework/audio/AudioPlaySoundButton.h"
#include "framework/audio/AudioSoundButton.h"
#include "framework/audio/AudioSoundToggle.h"
#include "framework/canvas/EmptyGraphic.h"
#include "framework/canvas/FrameByFrameImage.h"
#include "framework/canvas/HoldingButton.h"
#include "framework/canvas/SettingGroup.h"
#include "framework/canvas/SliderValue.h"
#include "framework/canvas/TextColorChanger.h"
#include "framework/canvas/ToggleColor.h"
#include "framework/canvas/ToggleSlider.h"
#include "framework/canvas/UIDraggable.h"
#include "framework/canvas/UIPositionByAspect.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/PopupOk.h"
#include "framework/popup/PopupWait.h"
#include "framework/popup/PopupYesNo.h"
#include "framework/vibrate/VibrateButton.h"
#include "framework/vibrate/VibrateToggle.h"

namespace app {

namespace {

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Text;
using engine::Vector2;

// Some of these colours are repeated as text in the JSON fields below: the switches' on colour is
// GREEN, and the title uses GOLD, CREAM and ORANGE. Change both places together.
const Color CREAM = Color::FromRgb(0xFFF6DF);
const Color GREEN = Color::FromRgb(0x6AAE3A);
const Color ORANGE = Color::FromRgb(0xE98B2A);
const Color TEAL = Color::FromRgb(0x2F8FA3);
const Color RED = Color::FromRgb(0xC2452D);
const Color GOLD = Color::FromRgb(0xF6C343);

// A reference to a live object as a JSON field value, {"handle": [index, generation]}, for
// SceneFile::LoadFields. The object must already exist, which is why widgets are created before
// the fields that point to them.
nlohmann::json Handle(const engine::Object* o) {
  return {{"handle", {o->GetHandle().index, o->GetHandle().generation}}};
}

// Both anchors sit on one point of the parent, so `size` is the node's real size and does not
// follow the parent's. `position` is the offset from that point: anchor {0.5, 1} with {0, -46}
// lies 46 units below the middle of the parent's top edge.
SceneObject* Node(const char* name, SceneObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  SceneObject* o = SceneObject::Create(name, &parent->GetTransform());
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->SetAnchorMin(anchor);
  rt->SetAnchorMax(anchor);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return o;
}
SceneObject* At(const char* name, SceneObject* parent, Vector2 position, Vector2 size) {
  return Node(name, parent, {0.5f, 0.5f}, position, size);
}
// Images ignore the pointer unless `raycast` is set. Icons, knobs and faces laid over a button
// rely on this, so that a press on them reaches the button's own image underneath.
Image* Picture(SceneObject* o, const char* sprite, Color color, Image::EType type = Image::EType::Simple,
               bool raycast = false) {
  auto* image = o->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetImageType(type);
  image->SetRaycastTarget(raycast);
  return image;
}
Text* Label(SceneObject* o, const char* text, int size, Color color, float outline = 0.0f) {
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(Text::EAnchor::MiddleCenter);
  if (outline > 0) t->SetOutline(Color::FromRgb(0x3B1F0E), outline);
  return t;
}
// A card of the page with its caption.
SceneObject* Card(const char* name, SceneObject* parent, Vector2 position, Vector2 size, const char* caption) {
  // The caption hangs from the top edge and is 40 units narrower than the card: 450 wide on a card
  // of 490.
  SceneObject* card = At(name, parent, position, size);
  Picture(card, "ui/ui.json#panel", Color::FromRgb(0x3B1F0E, 0.55f), Image::EType::Sliced)
      ->SetPixelsPerUnitMultiplier(0.8f);
  Label(Node("Caption", card, {0.5f, 1}, {0, -46}, {size.x - 40, 60}), caption, 40, GOLD, 4.0f);
  return card;
}
// Returns the button for its click event and leaves its object in `out`, for callers that add more
// components to it.
engine::Button* Pill(SceneObject*& out, const char* name, SceneObject* parent, Vector2 position, Vector2 size,
                     Color color, const char* label) {
  out = At(name, parent, position, size);
  Picture(out, "ui/ui.json#button", color, Image::EType::Sliced, true);
  auto* button = out->AddComponent<engine::Button>();
  Label(At("Label", out, {0, 4}, size), label, 44, CREAM, 5.0f);
  return button;
}
// Hands back three things: the button, its object in `out` and its icon's image in `iconImage`.
// The icon is 60 percent of the button's size, 66 units on a button of 110. The button's target
// graphic is the disc, not the icon.
engine::Button* Round(SceneObject*& out, const char* name, SceneObject* parent, Vector2 position, float size,
                      Color color, const char* icon, Image*& iconImage) {
  out = At(name, parent, position, {size, size});
  Image* face = Picture(out, "ui/ui.json#circle", color, Image::EType::Simple, true);
  iconImage = Picture(At("Icon", out, {0, 3}, {size * 0.6f, size * 0.6f}), icon, CREAM);
  auto* button = out->AddComponent<engine::Button>();
  button->SetTargetGraphic(face);
  return button;
}
// One settings row: an icon on the left and a sliding switch on the right. T is the component that
// ties the toggle to a setting; it goes on the same object as the Toggle.
template <typename T>
void Switch(SceneObject* parent, const char* name, const char* icon, Vector2 position) {
  SceneObject* row = At(name, parent, position, {280, 110});
  Picture(Node("Icon", row, {0, 0.5f}, {50, 0}, {80, 80}), icon, CREAM);
  SceneObject* track = Node("Switch", row, {1, 0.5f}, {-100, 0}, {180, 90});
  Image* trackImage = Picture(track, "ui/ui.json#bar_fill", GREEN, Image::EType::Sliced, true);
  auto* toggle = track->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(trackImage);
  // Starts in the on state without raising the change event, to agree with the knob and track
  // colour drawn below.
  toggle->SetIsOnWithoutNotify(true);
  track->AddComponent<T>();
  // The knob is created at the same place as _onPosition. With the knob 86 wide on a track of 180,
  // a centre at 45 puts its edge at 88, just inside the track's end at 90.
  Image* knob = Picture(At("Knob", track, {45, 3}, {86, 86}), "ui/ui.json#circle", CREAM);
  engine::SceneFile::LoadFields(
      *track->AddComponent<framework::ToggleSlider>(),
      {{"_slider", Handle(knob)}, {"_onPosition", {45, 3}}, {"_offPosition", {-45, 3}}, {"_offColor", "#E8D9BC"}});
  engine::SceneFile::LoadFields(
      *track->AddComponent<framework::ToggleColor>(),
      {{"_graphics", {Handle(trackImage)}}, {"_onColor", "#6AAE3A"}, {"_offColor", "#9A8468"}});
}

}  // namespace

// Builds the whole page; it runs anew each time the scene is built, so the preferences start empty
// each time.
void BuildUiGallery(engine::Scene& scene) {
  // Comes first, so that the audio manager and switches created later read and write this store
  // instead of the player's saved one.
  engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
  // No ads here: the page is about the widgets.
  engine::Consent::SetService(std::make_unique<engine::NoAdsConsent>());
  engine::Ads::SetSdk(std::make_unique<engine::NoAdsSdk>());
  engine::TweenEngine::Init();

  auto* eye = SceneObject::Create("GalleryCamera", scene);
  eye->SetTag(engine::Camera::MAIN_CAMERA_TAG);
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetClearFlags(engine::ECameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color::FromRgb(0xE9A866));
  // The audio manager for the click button; no music.
  auto* audio = SceneObject::Create("AudioManager", scene);
  // Kept inactive while its clip list is filled, so that the manager already has the list when the
  // object is activated.
  audio->SetActive(false);
  auto* manager = audio->AddComponent<framework::AudioManager>();
  auto click = engine::AudioClip::Load(engine::Assets::Root() / "audio" / "button_click.ogg");
  manager->_soundClips = {click};
  audio->SetActive(true);

  // The game's screens: their popup host, their canvas and event system. The screens are hidden.
  if (!engine::SceneFile::LoadFile(scene, engine::SceneManager::SceneFolder() / "LevelScreens.json"))
    engine::Log::Warning("gallery: the screens could not be read; no popups");
  // Turns off the SafeArea child and leaves LevelScreens itself active, since the popup host is
  // needed. If either is not found, for example when the file could not be read, nothing is
  // hidden.
  if (engine::Transform* safe = engine::SceneObject::Find("LevelScreens")
                                    ? engine::SceneObject::Find("LevelScreens")->GetTransform().Find("SafeArea")
                                    : nullptr)
    safe->GetSceneObject().SetActive(false);

  // From here to Resume the page is assembled without being started. Many components are added
  // first and get their fields and references afterwards, so starting them one by one would show
  // them half set.
  engine::Lifecycle::Suspend();
  SceneObject* root = SceneObject::Create("UiGallery", scene);
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->SetSortOrder(5);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  // Positions and sizes below are in units of a 1080 x 1920 page. In a 540 x 960 window the scale
  // is 0.5, so a card 1000 units wide covers 500 pixels.
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* gallery = root->AddComponent<UiGallery>();
  // Reused as outputs by Round and Pill: they hold the object and icon of the latest button made,
  // so use them before the next call.
  SceneObject* tmp = nullptr;
  Image* icon = nullptr;

  Text* title = Label(Node("Title", root, {0.5f, 1}, {0, -120}, {1000, 150}), "UI GALLERY", 120, CREAM, 10.0f);
  engine::SceneFile::LoadFields(*title->GetSceneObject().AddComponent<framework::TextColorChanger>(),
                                {{"_colors", {"#F6C343", "#FFF6DF", "#FFF6DF", "#E98B2A"}}, {"_interval", 0.15}});

  // Settings: the three switches, the icon buttons on a gear, and a click.
  SceneObject* settings = Card("Settings", root, {0, 530}, {1000, 420}, "SWITCHES, GEAR AND CLICK");
  Switch<framework::AudioMusicToggle>(settings, "Music", "ui/ui.json#music", {-310, 60});
  Switch<framework::AudioSoundToggle>(settings, "Sound", "ui/ui.json#sound", {-310, -60});
  Switch<framework::VibrateToggle>(settings, "Vibration", "ui/ui.json#vibrate", {-310, -170});
  SceneObject* group = At("Gear", settings, {40, 20}, {130, 130});
  std::vector<nlohmann::json> selectables;
  // Makes one button of the gear's row, adds it to `selectables` and returns the icon fields its
  // setting component needs. The off picture is found by name: "ui/ui.json#music" goes with
  // "ui/ui.json#music_off". On return `tmp` is the new button's object.
  auto fan = [&](const char* name, float x, const char* sprite) {
    Round(tmp, name, group, {x, 0}, 110, TEAL, sprite, icon);
    selectables.push_back(Handle(tmp->GetComponent<engine::Button>()));
    return nlohmann::json{{"_onSprite", sprite},
                          {"_offSprite", std::string(sprite) + "_off"},
                          {"_offColor", "#FFF6DFB0"},
                          {"_icon", Handle(icon)}};
  };
  // The call to fan stays a statement of its own. Inside the LoadFields call, C++ could evaluate
  // tmp->AddComponent first and put the component on the previous button.
  nlohmann::json fields = fan("GearMusic", 140, "ui/ui.json#music");
  engine::SceneFile::LoadFields(*tmp->AddComponent<framework::AudioMusicButton>(), fields);
  fields = fan("GearSound", 270, "ui/ui.json#sound");
  engine::SceneFile::LoadFields(*tmp->AddComponent<framework::AudioSoundButton>(), fields);
  fields = fan("GearVibrate", 400, "ui/ui.json#vibrate");
  engine::SceneFile::LoadFields(*tmp->AddComponent<framework::VibrateButton>(), fields);
  // Created after the three buttons, and its icon replaces theirs in `icon`, which the group's
  // _settingIcon needs. Spacing is even: the gear ends at 65, the next button starts at 85, and
  // the others follow every 130 units. The last one ends 495 units from the card's middle, just
  // inside its half width of 500.
  engine::Button* gear = Round(tmp, "GearButton", group, {0, 0}, 130, ORANGE, "ui/ui.json#gear", icon);
  engine::SceneFile::LoadFields(*group->AddComponent<framework::SettingGroup>(), {{"_settingButton", Handle(gear)},
                                                                                  {"_settingIcon", Handle(icon)},
                                                                                  {"_selectables", selectables},
                                                                                  {"_eulerAngle", {0, 0, -90}}});
  Pill(tmp, "Click", settings, {260, -120}, {380, 130}, GREEN, "CLICK");
  // `tmp` is now the CLICK pill, and the clip is the same one the audio manager was given.
  auto* play = tmp->AddComponent<framework::AudioPlaySoundButton>();
  play->SetClip(click);

  // Hold, slider, flip-book.
  SceneObject* hold = Card("Hold", root, {-255, 90}, {490, 420}, "HOLD 2 SECONDS");
  // Discs stacked by size: 230 for the dark base, 210 for the filling ring, 160 for the face. The
  // face covers the middle of the ring, which leaves a band 25 units wide to show the progress.
  // The base alone takes the pointer, so the whole button reacts as one.
  SceneObject* holdButton = At("HoldButton", hold, {0, -30}, {230, 230});
  Picture(holdButton, "ui/ui.json#circle", Color::FromRgb(0x5A3018), Image::EType::Simple, true);
  Image* ring = Picture(At("Ring", holdButton, {0, 3}, {210, 210}), "ui/ui.json#circle", GOLD, Image::EType::Filled);
  ring->SetFillOrigin(2);
  ring->SetFillAmount(0);
  Picture(At("Face", holdButton, {0, 3}, {160, 160}), "ui/ui.json#circle", RED);
  Picture(At("Hand", holdButton, {0, 3}, {100, 100}), "ui/ui.json#hand", CREAM);
  auto* holding = holdButton->AddComponent<framework::HoldingButton>();
  // The two seconds appear again in HandleHolding, which divides by them, and in the card's and
  // popup's texts. Change them together.
  engine::SceneFile::LoadFields(*holding, {{"_holdingTime", 2.0}, {"_image", Handle(ring)}});
  holding->OnHoldingFloat.Add(gallery, &UiGallery::HandleHolding);
  holding->OnCompleted.Add(gallery, &UiGallery::HandleHeld);
  gallery->_holdRing = engine::Ref<Image>(ring);

  SceneObject* more = Card("More", root, {255, 90}, {490, 420}, "SLIDER, FLIP-BOOK");
  SceneObject* slider = At("Slider", more, {0, 40}, {380, 60});
  Picture(slider, "ui/ui.json#bar", Color::FromRgb(0x3B1F0E, 0.85f), Image::EType::Sliced, true);
  // Made with no size and then anchored to the slider's corners: with a zero size delta it
  // stretches over the whole bar, ready for the Slider to drive as its fill rect.
  SceneObject* fill = At("Fill", slider, {0, 0}, {0, 0});
  auto* fillRect = fill->GetComponent<engine::RectTransform>();
  fillRect->SetAnchorMin({0, 0});
  fillRect->SetAnchorMax({1, 1});
  Picture(fill, "ui/ui.json#bar_fill", ORANGE, Image::EType::Sliced);
  SceneObject* handle = At("Handle", slider, {0, 0}, {80, 80});
  Picture(handle, "ui/ui.json#circle", CREAM);
  Text* value = Label(At("Value", more, {0, 110}, {380, 60}), "", 40, CREAM, 4.0f);
  auto* s = slider->AddComponent<engine::Slider>();
  s->SetFillRect(fillRect);
  s->SetHandleRect(handle->GetComponent<engine::RectTransform>());
  s->SetValueWithoutNotify(0.6f);
  // The format writes the value as a percentage without decimals, so the starting 0.6 reads as 60
  // percent. The text object was created empty because this component supplies its words.
  engine::SceneFile::LoadFields(*slider->AddComponent<framework::SliderValue>(),
                                {{"_text", Handle(value)}, {"_format", "VOLUME {0:P0}"}});
  SceneObject* flip = At("Flip", more, {0, -100}, {128, 128});
  Picture(flip, "ui/ui.json#star", GOLD);
  engine::SceneFile::LoadFields(*flip->AddComponent<framework::FrameByFrameImage>(),
                                {{"_sprites",
                                  {"ui/ui.json#star", "ui/ui.json#heart", "ui/ui.json#music", "ui/ui.json#sound",
                                   "ui/ui.json#vibrate", "ui/ui.json#cloud"}},
                                 {"_interval", 0.4},
                                 {"_loopInterval", 0.6}});

  // Drag inside a frame, and an invisible tap zone.
  SceneObject* drag = Card("Drag", root, {-255, -360}, {490, 420}, "DRAG IN THE FRAME");
  SceneObject* frame = At("Frame", drag, {0, -30}, {400, 260});
  Picture(frame, "ui/ui.json#panel", Color::FromRgb(0xFFF6DF, 0.25f), Image::EType::Sliced)
      ->SetPixelsPerUnitMultiplier(1.4f);
  SceneObject* star = At("Star", frame, {0, 0}, {120, 120});
  // The star takes the pointer so that it can be grabbed, while the frame behind it does not. The
  // frame's rectangle, not the card's, is the limit of the drag.
  Picture(star, "ui/ui.json#star", GOLD, Image::EType::Simple, true);
  engine::SceneFile::LoadFields(*star->AddComponent<framework::UIDraggable>(),
                                {{"_limitRectTransform", Handle(frame->GetComponent<engine::RectTransform>())}});
  SceneObject* zoneCard = Card("Zone", root, {255, -360}, {490, 420}, "INVISIBLE TAP ZONE");
  SceneObject* zone = At("TapZone", zoneCard, {0, -30}, {400, 260});
  // Draws nothing but gives the button a graphic for the pointer to hit; a button without one
  // would get no taps.
  zone->AddComponent<framework::EmptyGraphic>();
  zone->AddComponent<engine::Button>()->OnClick().Add(gallery, &UiGallery::HandleZoneTap);
  // The starting text has the same form that HandleZoneTap writes, with a count of 0.
  gallery->_zoneText = engine::Ref<Text>(Label(At("Count", zoneCard, {0, -30}, {400, 200}), "TAP HERE\n0", 48, CREAM));

  // Popups.
  SceneObject* popups = Card("Popups", root, {0, -730}, {1000, 300}, "POPUPS");
  Pill(tmp, "Ok", popups, {-360, 0}, {210, 120}, GREEN, "OK")->OnClick().Add(gallery, &UiGallery::ShowOk);
  Pill(tmp, "YesNo", popups, {-120, 0}, {230, 120}, TEAL, "YES/NO")->OnClick().Add(gallery, &UiGallery::ShowQuestion);
  Pill(tmp, "Two", popups, {120, 0}, {230, 120}, ORANGE, "TWO")->OnClick().Add(gallery, &UiGallery::ShowTwoQuestions);
  Pill(tmp, "Wait", popups, {360, 0}, {210, 120}, RED, "WAIT")->OnClick().Add(gallery, &UiGallery::ShowWait);
  Text* status = Label(At("Status", popups, {0, -100}, {900, 60}), "", 36, CREAM);
  // Assigned before the page is activated, so Answer has its text by the time a popup button can
  // be pressed.
  gallery->_status = engine::Ref<Text>(status);
  // The footer sits higher on taller screens.
  SceneObject* footer = Node("Footer", root, {0.5f, 0}, {0, 60}, {1000, 60});
  Label(footer, "TAP, HOLD AND DRAG", 34, Color::FromRgb(0x5A3018));
  engine::SceneFile::LoadFields(*footer->AddComponent<framework::UIPositionByAspect>(), {{"_position21", {0, 90}},
                                                                                         {"_position169", {0, 50}},
                                                                                         {"_position53", {0, 40}},
                                                                                         {"_position1610", {0, 40}},
                                                                                         {"_position32", {0, 36}},
                                                                                         {"_position43", {0, 30}}});
  // Must stay last and in this order: the tree is activated once all its references are in place
  // and the lifecycle runs again.
  engine::Lifecycle::Resume();
  engine::Lifecycle::ActivateTree(*root);
}

void RegisterUiGallery() {
  engine::TypeRegistry::Register<UiGallery>();
  engine::SceneManager::RegisterSceneBuilder(UiGallery::SCENE, [](engine::Scene& s) { BuildUiGallery(s); });
}

// The single way to the status line; it does nothing if the text is gone.
void UiGallery::Answer(const std::string& what) {
  if (Text* t = _status.Get()) t->SetText(what);
}

// The callback runs later, when the popup is answered, and uses this gallery through `this`, so
// the gallery has to outlive the popup. Nothing happens if no popup could be spawned. The same
// holds for the other popups below.
void UiGallery::ShowOk() {
  if (auto* p = framework::PopupManager::Instance()->Spawn<framework::PopupOk>())
    p->Init("HOWDY", "A message with one button.\nIt calls back once, after it has closed.", "GOT IT",
            [this] { Answer("OK PRESSED"); });
}

void UiGallery::ShowQuestion() {
  ++_asked;
  // Each popup's callbacks keep their own copy of the number. After ShowTwoQuestions _asked is 2,
  // yet answering the first popup still reports QUESTION 1.
  const std::string n = std::to_string(_asked);
  if (auto* p = framework::PopupManager::Instance()->Spawn<framework::PopupYesNo>())
    p->Init(
        "QUESTION " + n, "Draw, partner?", "NOPE", "YES", [this, n] { Answer("QUESTION " + n + ": NO"); },
        [this, n] { Answer("QUESTION " + n + ": YES"); });
}

void UiGallery::ShowTwoQuestions() {
  ShowQuestion();
  ShowQuestion();
}

void UiGallery::ShowWait() {
  if (auto* p = framework::PopupManager::Instance()->Spawn<framework::PopupWait>()) {
    p->Init();
    // Starts the countdown in OnUpdate, and only when a popup was spawned, so there is always one
    // to close. Calling again sets it back to two seconds.
    _waitLeft = 2.0f;
    Answer("WAITING 2 S");
  }
}

// `seconds` is the time held so far: half a second fills a quarter of the ring.
void UiGallery::HandleHolding(float seconds) {
  if (Image* ring = _holdRing.Get()) ring->SetFillAmount(seconds / 2.0f);
}

void UiGallery::HandleHeld() {
  // Sets the ring full outright, whatever fraction the last progress event left it at.
  if (Image* ring = _holdRing.Get()) ring->SetFillAmount(1.0f);
  if (auto* p = framework::PopupManager::Instance()->Spawn<framework::PopupOk>())
    p->Init("HELD!", "Two seconds of patience.\nLift your finger to start over.", [this] { Answer("HOLD DONE"); });
}

// The count goes up even if the text is gone.
void UiGallery::HandleZoneTap() {
  ++_zoneTaps;
  if (Text* t = _zoneText.Get()) t->SetText("TAP HERE\n" + std::to_string(_zoneTaps));
}

// _waitLeft is both timer and flag: above zero a wait popup is being shown, at zero or below there
// is nothing to do. The frame that crosses zero closes the popup, and later frames return at once,
// so it is closed a single time.
void UiGallery::OnUpdate() {
  if (_waitLeft <= 0) return;
  // Unscaled time, so the wait ends after two real seconds even when the game's time is slowed or
  // stopped. At 60 frames a second that is about 120 updates.
  _waitLeft -= engine::Time::UnscaledDeltaTime();
  if (_waitLeft <= 0) {
    framework::PopupManager::Instance()->Close<framework::PopupWait>();
    Answer("WAIT CLOSED");
  }
}

}  // namespace app
