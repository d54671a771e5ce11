/*
 * Assembles the level screens and popups as live engine objects, saves them as a scene document
 * and writes that as JSON. Build makes a temporary world and an inactive root, then BuildScreens
 * and BuildPopups fill the root through small helpers that create a node, give it an image or text
 * and attach controls. Controls are wired to each other in two ways: SetRef writes a reference
 * field directly, while Handle and Handles feed references to SceneFile::LoadFields. Both need the
 * target to exist already, which sets much of the order below. Siblings made later are drawn over
 * earlier ones, so creation order is also the layering.
 */
#include "app/assetgen/UiSceneGenerator.h"

#include <cstdio>
#include <string>

#include "app/assetgen/AssetFile.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"
#include "framework/advertise/AdvertiseControls.h"
#include "framework/audio/AudioMusicButton.h"
#include "framework/audio/AudioMusicToggle.h"
#include "framework/audio/AudioSoundButton.h"
#include "framework/audio/AudioSoundToggle.h"
#include "framework/canvas/SettingGroup.h"
#include "framework/canvas/SlicedFilledImage.h"
#include "framework/canvas/TextColorChanger.h"
#include "framework/canvas/ToggleColor.h"
#include "framework/canvas/ToggleSlider.h"
#include "framework/canvas/UIPanelButton.h"
#include "framework/cloud/CloudSyncButton.h"
#include "framework/level/LevelBeginButton.h"
#include "framework/level/LevelCancelToWatchAdsButton.h"
#include "framework/level/LevelHomeButton.h"
#include "framework/level/LevelPauseButton.h"
#include "framework/level/LevelProgressBar.h"
#include "framework/level/LevelProgressPercentText.h"
#include "framework/level/LevelProgressScoreText.h"
#include "framework/level/LevelProgressStarImages.h"
#include "framework/level/LevelResumeButton.h"
#include "framework/level/LevelTutorialButton.h"
#include "framework/level/LevelWatchAdsButton.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/PopupOk.h"
#include "framework/popup/PopupWait.h"
#include "framework/popup/PopupYesNo.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/share/ShareScreenShotButton.h"
#include "framework/social/SocialRankButton.h"
#include "framework/social/SocialRankText.h"
#include "framework/userdata/UserDataBestScoreText.h"
#include "framework/vibrate/VibrateButton.h"
#include "framework/vibrate/VibrateToggle.h"

namespace assetgen {

namespace {

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::SceneObject;
using engine::Text;
using engine::Vector2;

// The palette: sun-bleached parchment, saddle browns, brick red, cactus green, desert gold.
const Color PARCHMENT = Color::FromRgb(0xF7E4B8);
const Color INK = Color::FromRgb(0x4A2814);
const Color RIM = Color::FromRgb(0x3B1F0E);
const Color RED = Color::FromRgb(0xC2452D);
// Repeated as "#6AAE3A" for the switch track in SettingRow; change both together.
const Color GREEN = Color::FromRgb(0x6AAE3A);
const Color ORANGE = Color::FromRgb(0xE98B2A);
const Color TEAL = Color::FromRgb(0x2F8FA3);
// Repeated as "#F6C343" in Stars and in the wait popup's caption colours.
const Color GOLD = Color::FromRgb(0xF6C343);
// Repeated as "#FFF6DF" in the field lists of the icon buttons, the switches and the wait caption.
const Color CREAM = Color::FromRgb(0xFFF6DF);
// Repeated as "#B9A88A" in Stars, where it is the unlit colour the control is given.
const Color STAR_DIM = Color::FromRgb(0xB9A88A);

// Objects are made under an inactive root, so nothing runs while the screens are assembled.
SceneObject* Node(const char* name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                  Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
  // A null parent creates the object without a parent transform. Positions grow upwards here,
  // unlike in the atlas, so the negative offsets of the shadows move them down.
  SceneObject* o = SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return o;
}
// Anchors a fixed-size node to its parent's middle; position is the distance between the two
// centres.
SceneObject* Centered(const char* name, SceneObject* parent, Vector2 position, Vector2 size) {
  return Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}
// With the anchors at the parent's corners the size is a difference from the parent's, so zero
// position and zero size fill it exactly.
SceneObject* Stretch(const char* name, SceneObject* parent) { return Node(name, parent, {0, 0}, {1, 1}, {}, {}); }

// Raycast is off unless asked for, so icons, shadows and strips do not take touches. Button faces,
// switch tracks, panels and dims pass true.
Image* Picture(SceneObject* o, const char* sprite, Color color, Image::EType type = Image::EType::Simple,
               bool raycast = false) {
  auto* image = o->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetImageType(type);
  image->SetRaycastTarget(raycast);
  return image;
}

// An outline of 0 skips SetOutline altogether, and outlineColor is then ignored.
Text* Label(SceneObject* o, const char* text, int size, Color color, Text::EAnchor align = Text::EAnchor::MiddleCenter,
            float outline = 0.0f, Color outlineColor = RIM) {
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  if (outline > 0) t->SetOutline(outlineColor, outline);
  return t;
}

// A raised button of the atlas's "button" sprite with a label and, optionally, an icon on the left.
engine::Button* MakeButton(SceneObject*& out, const char* name, SceneObject* parent, Vector2 position, Vector2 size,
                           Color color, const char* label, const char* icon = nullptr, int fontSize = 64) {
  // The shadow is drawn first, under the face that carries the button.
  SceneObject* holder = Centered(name, parent, position, size);
  // 40 units larger than the button in both directions and 14 lower, so it shows as a soft edge,
  // mostly below.
  Picture(Centered("Shadow", holder, {0, -14}, size + Vector2{40, 40}), "ui/ui.json#shadow",
          Color::FromRgb(0x000000, 0.45f), Image::EType::Sliced);
  SceneObject* o = Stretch("Face", holder);
  Picture(o, "ui/ui.json#button", color, Image::EType::Sliced, true);
  auto* button = o->AddComponent<engine::Button>();
  engine::ColorBlock colors;
  colors.pressedColor = Color::FromRgb(0xC8C0B0);
  colors.disabledColor = Color::FromRgb(0xA09890, 0.75f);
  button->SetColors(colors);
  // The label moves right to make room for the icon and loses twice that shift in width, which
  // keeps its right edge 20 units inside the button. For the 640 by 220 play button the icon is
  // 136.4 wide, the shift 61.38 and the label 477.24, ending at 61.38 + 238.62 = 300 of 320.
  float iconSize = size.y * 0.62f;
  float textOffset = icon ? iconSize * 0.45f : 0.0f;
  if (icon) Picture(Centered("Icon", o, {-size.x / 2 + iconSize * 0.5f + 34, 6}, {iconSize, iconSize}), icon, CREAM);
  Label(Centered("Label", o, {textOffset, 6}, {size.x - 40 - textOffset * 2, size.y}), label, fontSize, CREAM,
        Text::EAnchor::MiddleCenter, 7.0f)
      ->SetShadow(Color::FromRgb(0x2A1408, 0.5f), {0, -5});
  // Hands back the face, not the holder. Callers add their control beside the Button and look up
  // "Icon" and "Label" as direct children of this object.
  out = o;
  return button;
}

// The round counterpart of MakeButton: it takes an anchor, so it can sit in a corner, and has no
// label. Like MakeButton it returns the Button and puts the face, with its child "Icon", in `out`.
engine::Button* RoundButton(SceneObject*& out, const char* name, SceneObject* parent, Vector2 anchor, Vector2 position,
                            float size, Color color, const char* icon) {
  SceneObject* holder = Node(name, parent, anchor, anchor, position, {size, size});
  Picture(Centered("Shadow", holder, {0, -10}, {size + 30, size + 30}), "ui/ui.json#shadow",
          Color::FromRgb(0x000000, 0.4f), Image::EType::Sliced);
  SceneObject* o = Stretch("Face", holder);
  Picture(o, "ui/ui.json#circle", color, Image::EType::Simple, true);
  auto* button = o->AddComponent<engine::Button>();
  engine::ColorBlock colors;
  colors.pressedColor = Color::FromRgb(0xC8C0B0);
  button->SetColors(colors);
  Picture(Centered("Icon", o, {0, 4}, {size * 0.6f, size * 0.6f}), icon, CREAM);
  out = o;
  return button;
}

// A parchment panel with a red ribbon carrying its title.
SceneObject* Panel(const char* name, SceneObject* parent, Vector2 size, const char* title, Vector2 position = {0, 0}) {
  // The holder carries the shadow and the face side by side; the face is returned, so a panel's
  // contents are placed from the panel's centre and drawn over its background.
  SceneObject* holder = Centered(name, parent, position, size);
  Picture(Centered("Shadow", holder, {0, -24}, size + Vector2{90, 90}), "ui/ui.json#shadow",
          Color::FromRgb(0x000000, 0.5f), Image::EType::Sliced);
  SceneObject* o = Stretch("Face", holder);
  // The face takes touches itself, so a tap between the buttons stops at the panel.
  Picture(o, "ui/ui.json#panel", PARCHMENT, Image::EType::Sliced, true)->SetPixelsPerUnitMultiplier(0.6f);
  // Centred 10 units below the panel's top edge and 170 high, so it stands 75 above the edge and
  // reaches 95 below it. PopupFrame finds the title by the path "Ribbon/Title", so the two names
  // must stay.
  SceneObject* ribbon = Node("Ribbon", o, {0.5f, 1}, {0.5f, 1}, {0, -10}, {size.x * 0.86f, 170});
  Picture(ribbon, "ui/ui.json#button", RED, Image::EType::Sliced);
  Label(Stretch("Title", ribbon), title, 84, CREAM, Text::EAnchor::MiddleCenter, 8.0f)
      ->SetShadow(Color::FromRgb(0x2A1408, 0.55f), {0, -6});
  return o;
}

// Sets one reference field of a live component by its declared name.
class RefSetter final : public engine::FieldVisitor {
 public:
  // Keeps a view of the name and a bare pointer to the target, so both must outlive the visitor;
  // SetRef uses it within one call.
  RefSetter(const char* name, engine::Object* target) : _name(name), _target(target) {}
  // Reports reading, the direction in which a visitor puts values into the component, as VisitRef
  // does with the handle.
  bool IsReading() const override { return true; }

 protected:
  // Plain values are left as they are; the empty overloads exist because the visitor interface
  // requires them.
  void Visit(const char*, bool&) override {}
  void Visit(const char*, std::int64_t&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, double&) override {}
  void Visit(const char*, std::string&) override {}
  void Visit(const char*, engine::Vector2&) override {}
  void Visit(const char*, engine::Vector3&) override {}
  void Visit(const char*, engine::Vector4&) override {}
  void Visit(const char*, engine::Vector2Int&) override {}
  void Visit(const char*, engine::Vector3Int&) override {}
  void Visit(const char*, engine::Quaternion&) override {}
  void Visit(const char*, engine::Color&) override {}
  void Visit(const char*, engine::Rect&) override {}
  void Visit(const char*, engine::Bounds&) override {}
  void VisitRef(const char* name, engine::ObjectHandle& handle, const engine::TypeInfo&) override {
    // The null test comes first because a string_view cannot be built from a null pointer. The
    // target is dereferenced for its handle and must not be null.
    if (name && std::string_view(name) == _name) handle = _target->GetHandle();
  }
  // Declines arrays and nested objects, so this visitor does not fill lists of references; those
  // go through Handles and LoadFields.
  bool BeginArray(const char*, std::size_t&) override { return false; }
  void EndArray() override {}
  bool BeginObject(const char*) override { return false; }
  void EndObject() override {}

 private:
  std::string_view _name;
  engine::Object* _target;
};

// Walks the component's declared fields with a RefSetter. A name that matches no reference field
// changes nothing and reports nothing, and the field's type is not compared with the target's, so
// both are the caller's to get right.
void SetRef(engine::Component& c, const char* field, engine::Object* target) {
  RefSetter setter(field, target);
  c.Fields(setter);
}

// The complete screen's share button, under its panel: a screenshot of the cleared level.
void AddShareButton(SceneObject* completePanel) {
  SceneObject* face = nullptr;
  // The parent is the whole complete screen, not the parchment. That panel is 1120 high and
  // centred at 40, so it ends at -520; this button's top is at -700 + 75 = -625, which leaves 105
  // units between them.
  MakeButton(face, "ShareButton", completePanel, {0, -700}, {460, 150}, TEAL, "SHARE", nullptr, 56);
  engine::SceneFile::LoadFields(
      *face->AddComponent<framework::ShareScreenShotButton>(),
      {{"_subject", "High Noon"}, {"_text", "I cleared a level of High Noon!"}, {"_title", "Share your score"}});
}

// The ad controls in a row along the bottom of a screen: the banner toggle, an interstitial, a
// rewarded video and the consent reset, each a small round button with its name under it.
void AdControls(SceneObject* parent) {
  // Anchor and pivot are both at the bottom centre, so the row keeps 60 units from the bottom
  // whatever the screen's height.
  SceneObject* row = Node("AdControls", parent, {0.5f, 0}, {0.5f, 0}, {0, 60}, {860, 220}, {0.5f, 0});
  SceneObject* tmp = nullptr;
  // Makes one button at the row's top and its caption at the bottom, and returns the button's face
  // for the caller's control. The four places are 214 units apart and the captions 210 wide, so
  // neighbouring captions do not touch.
  auto slot = [&](const char* name, float x, Color color, const char* icon, const char* caption) {
    RoundButton(tmp, name, row, {0.5f, 1}, {x, -70}, 130, color, icon);
    Label(Node("Caption", row, {0.5f, 0}, {0.5f, 0}, {x, 42}, {210, 50}), caption, 34, CREAM,
          Text::EAnchor::MiddleCenter, 4.0f);
    return tmp;
  };
  // The banner toggle: a strip on its face, lit while the banner is allowed.
  {
    const float x = -321, size = 130;
    // Laid out by hand with the measures slot uses, since this face carries a Toggle where
    // RoundButton would add a Button.
    SceneObject* holder = Node("AdBannerToggle", row, {0.5f, 1}, {0.5f, 1}, {x, -70}, {size, size});
    Picture(Centered("Shadow", holder, {0, -10}, {size + 30, size + 30}), "ui/ui.json#shadow",
            Color::FromRgb(0x000000, 0.4f), Image::EType::Sliced);
    SceneObject* face = Stretch("Face", holder);
    Picture(face, "ui/ui.json#circle", TEAL, Image::EType::Simple, true);
    Picture(Centered("Strip", face, {0, 0}, {78, 34}), "ui/ui.json#white", Color::FromRgb(0x1E3A40, 0.8f));
    // Smaller than the dark strip by 8 in both directions, so a 4-unit frame remains around it. As
    // the toggle's graphic it is the part that shows the state.
    Image* lit = Picture(Centered("On", face, {0, 0}, {70, 26}), "ui/ui.json#white", GOLD);
    auto* toggle = face->AddComponent<engine::Toggle>();
    engine::ColorBlock colors;
    colors.pressedColor = Color::FromRgb(0xC8C0B0);
    colors.disabledColor = Color::FromRgb(0xA09890, 0.6f);
    toggle->SetColors(colors);
    toggle->SetGraphic(lit);
    // Sets the starting state without a change event, before the banner control is added.
    toggle->SetIsOnWithoutNotify(true);
    face->AddComponent<framework::AdvertiseBannerToggle>();
    Label(Node("Caption", row, {0.5f, 0}, {0.5f, 0}, {x, 42}, {210, 50}), "BANNER", 34, CREAM,
          Text::EAnchor::MiddleCenter, 4.0f);
  }
  // Gives an ad control its icon. Both states use one sprite, so the picture itself does not
  // change between them.
  auto adButton = [&](SceneObject* face, framework::AdvertiseAdButton* control, const char* sprite) {
    // Found by name with no test for a missing child, so the face must come from RoundButton,
    // which names it "Icon".
    Image* icon = face->GetTransform().Find("Icon")->GetSceneObject().GetComponent<Image>();
    engine::SceneFile::LoadFields(*control, {{"_onSprite", sprite}, {"_offSprite", sprite}});
    SetRef(*control, "_icon", icon);
  };
  SceneObject* interstitial = slot("AdInterstitialButton", -107, ORANGE, "ui/ui.json#star", "AD");
  adButton(interstitial, interstitial->AddComponent<framework::AdvertiseInterstitialButton>(), "ui/ui.json#star");
  SceneObject* video = slot("AdVideoButton", 107, GREEN, "ui/ui.json#video", "VIDEO");
  adButton(video, video->AddComponent<framework::AdvertiseVideoButton>(), "ui/ui.json#video");
  slot("AdResetConsentButton", 321, Color::FromRgb(0x8A6A50), "ui/ui.json#gear", "PRIVACY")
      ->AddComponent<framework::AdvertiseResetUMPButton>();
}

// A reference as a scene file field: {"handle": [index, generation]} of a live object.
nlohmann::json Handle(const engine::Object* o) {
  // The pair identifies an object in the world that is alive now, so it has to be used in a
  // LoadFields call during this build. The object must not be null.
  return {{"handle", {o->GetHandle().index, o->GetHandle().generation}}};
}
// Keeps the order of the input, which matters where a control treats its list by position.
nlohmann::json Handles(const std::vector<const engine::Object*>& objects) {
  nlohmann::json list = nlohmann::json::array();
  for (const engine::Object* o : objects) list.push_back(Handle(o));
  return list;
}

// The three stars of a cleared level, the middle one raised; they light as many as the level
// earned (all dim until then).
void Stars(SceneObject* parent, Vector2 position) {
  std::vector<const engine::Object*> images;
  for (int i = 0; i < 3; ++i) {
    // The outer stars are 160 wide at x = -200 and 200, the middle one 200 wide at 0, so 20 units
    // stay free on each side of it: -120 to -100 on the left.
    float big = i == 1 ? 200.0f : 160.0f;
    SceneObject* s = Centered(("Star" + std::to_string(i)).c_str(), parent,
                              position + Vector2{(static_cast<float>(i) - 1) * 200, i == 1 ? 30.0f : 0.0f}, {big, big});
    images.push_back(Picture(s, "ui/ui.json#star", STAR_DIM));
  }
  // The control goes on the panel, and the stars are handed over from left to right.
  engine::SceneFile::LoadFields(*parent->AddComponent<framework::LevelProgressStarImages>(),
                                {{"_images", Handles(images)}, {"_litColor", "#F6C343"}, {"_dimColor", "#B9A88A"}});
}

// A round button that moves as one piece (the gear's fan): the button sits on the holder, under
// which the shadow, the face and the icon are drawn in that order.
engine::Button* FanButton(SceneObject*& out, const char* name, SceneObject* parent, Vector2 anchor, Vector2 position,
                          float size, Color color, const char* icon, Image*& iconImage) {
  // Differs from RoundButton in where the Button sits: on the outer node, so moving that node
  // takes shadow, face and icon along. `out` is therefore the outer node, and the icon comes back
  // separately.
  SceneObject* o = Node(name, parent, anchor, anchor, position, {size, size});
  Picture(Centered("Shadow", o, {0, -10}, {size + 30, size + 30}), "ui/ui.json#shadow", Color::FromRgb(0x000000, 0.4f),
          Image::EType::Sliced);
  Image* face = Picture(Stretch("Face", o), "ui/ui.json#circle", color, Image::EType::Simple, true);
  iconImage = Picture(Centered("Icon", o, {0, 4}, {size * 0.6f, size * 0.6f}), icon, CREAM);
  auto* button = o->AddComponent<engine::Button>();
  engine::ColorBlock colors;
  colors.pressedColor = Color::FromRgb(0xC8C0B0);
  colors.disabledColor = Color::FromRgb(0xE0D8C8, 0.85f);
  button->SetColors(colors);
  // The button's own object has no image, so the face has to be named as the graphic that shows
  // the pressed and disabled colours.
  button->SetTargetGraphic(face);
  out = o;
  return button;
}

// One row of the settings panel: an icon, a name and a sliding switch. The switch is a toggle on
// the track, then the setting's control T (so the toggle holds the setting before the decorations
// read it), then the knob's slide and the track's colour.
template <typename T>
void SettingRow(SceneObject* panel, const char* name, const char* label, const char* icon, float y) {
  // T is the control that ties the switch to one setting; it is added to the same object as the
  // Toggle. Rows are 150 high, and the callers place them 170 apart.
  SceneObject* row = Centered(name, panel, {0, y}, {740, 150});
  Picture(row, "ui/ui.json#panel", Color::FromRgb(0x3B1F0E, 0.10f), Image::EType::Sliced)
      ->SetPixelsPerUnitMultiplier(1.2f);
  Picture(Node("Icon", row, {0, 0.5f}, {0, 0.5f}, {80, 0}, {96, 96}), icon, INK);
  // Anchored across the row with its left edge 150 units in and its width cut by the same 150, so
  // the text starts just right of the icon, which ends at 80 + 48 = 128.
  Label(Node("Label", row, {0, 0}, {1, 1}, {150, 0}, {-150, 0}, {0, 0.5f}), label, 60, INK, Text::EAnchor::MiddleLeft);
  SceneObject* track = Node("Switch", row, {1, 0.5f}, {1, 0.5f}, {-140, 0}, {200, 100});
  Image* trackImage = Picture(track, "ui/ui.json#bar_fill", GREEN, Image::EType::Sliced, true);
  auto* toggle = track->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(trackImage);
  // The switch starts on without a change event, matching the green track and the knob on the
  // right as they are drawn here.
  toggle->SetIsOnWithoutNotify(true);
  track->AddComponent<T>();
  // Starts at the same place as _onPosition below. At 50 from the centre and 48 in radius it
  // reaches 98 of the track's 100; the off position mirrors it.
  Image* knob = Picture(Centered("Knob", track, {50, 4}, {96, 96}), "ui/ui.json#circle", CREAM);
  auto* slider = track->AddComponent<framework::ToggleSlider>();
  engine::SceneFile::LoadFields(*slider, {{"_slider", Handle(knob)},
                                          {"_onPosition", {50, 4}},
                                          {"_offPosition", {-50, 4}},
                                          {"_onColor", "#FFF6DF"},
                                          {"_offColor", "#E8D9BC"}});
  // Takes the track's image as a list of one. The on colour equals the GREEN the track is created
  // with.
  auto* color = track->AddComponent<framework::ToggleColor>();
  engine::SceneFile::LoadFields(
      *color, {{"_graphics", Handles({trackImage})}, {"_onColor", "#6AAE3A"}, {"_offColor", "#9A8468"}});
}

// The leaderboard and the cloud sync at the top left of the home screen: the rank button with the
// player's rank under it, and the sync button, lit while a sync can start.
void BuildSocial(SceneObject* home) {
  SceneObject* tmp = nullptr;
  // A square at the top left that gives the rank button, the rank text and the sync button a
  // common origin, so the three move together.
  SceneObject* group = Node("Social", home, {0, 1}, {0, 1}, {120, -150}, {170, 170});
  RoundButton(tmp, "RankButton", group, {0.5f, 0.5f}, {0, 0}, 170, GOLD, "ui/ui.json#star");
  // tmp holds the face of the latest button made, so each control must be added before the next
  // button call replaces it.
  tmp->AddComponent<framework::SocialRankButton>();
  SceneObject* rank = Node("Rank", group, {0.5f, 0}, {0.5f, 0}, {0, -40}, {260, 60});
  Label(rank, "Loading", 40, CREAM, Text::EAnchor::MiddleCenter, 4.0f);
  engine::SceneFile::LoadFields(*rank->AddComponent<framework::SocialRankText>(), {{"_format", "#{0}"}});
  // The rank text ends 155 units below the group's centre (85 + 40 + 30) and this button starts at
  // 260 - 70 = 190, so 35 units lie between.
  RoundButton(tmp, "SyncButton", group, {0.5f, 0.5f}, {0, -260}, 140, TEAL, "ui/ui.json#cloud");
  auto* sync = tmp->AddComponent<framework::CloudSyncButton>();
  // Both states use the cloud sprite; what tells them apart is the trailing 80 in the off colour.
  engine::SceneFile::LoadFields(*sync, {{"_onSprite", "ui/ui.json#cloud"},
                                        {"_offSprite", "ui/ui.json#cloud"},
                                        {"_onColor", "#FFF6DF"},
                                        {"_offColor", "#FFF6DF80"}});
  SetRef(*sync, "_icon", tmp->GetTransform().Find("Icon")->GetSceneObject().GetComponent<Image>());
}

// The gear at the top right of the home screen fans out music, sound and vibration switches and
// the settings button; the settings panel holds the same settings as switches, the places of the
// ad controls and the tutorial.
void BuildSettings(SceneObject* home) {
  // tmp and icon are shared by the lambdas below and always describe the latest button made.
  SceneObject* tmp = nullptr;
  Image* icon = nullptr;
  SceneObject* group = Node("Settings", home, {1, 1}, {1, 1}, {-120, -150}, {170, 170});
  // The fan is drawn under the gear, so the closed buttons hide inside it.
  SceneObject* fan = Stretch("Fan", group);
  std::vector<const engine::Object*> selectables;
  // Button k sits 190 * k below the gear: -190, -380, -570 and -760. Being 140 in size, they have
  // 50 units between them. The call also sets tmp and icon as a side effect and appends the Button
  // to the list the gear's control receives.
  auto fanButton = [&](const char* name, int k, Color color, const char* sprite) {
    engine::Button* b =
        FanButton(tmp, name, fan, {0.5f, 0.5f}, {0, -190.0f * static_cast<float>(k)}, 140, color, sprite, icon);
    selectables.push_back(b);
    return b;
  };
  // Reads the shared icon, so it must be called right after the fanButton call whose button it
  // describes.
  auto iconFields = [&](const char* on, const char* off) -> nlohmann::json {
    return {{"_onSprite", on},
            {"_offSprite", off},
            {"_onColor", "#FFF6DF"},
            {"_offColor", "#FFF6DFB0"},
            {"_icon", Handle(icon)}};
  };
  fanButton("MusicButton", 1, TEAL, "ui/ui.json#music");
  engine::SceneFile::LoadFields(*tmp->AddComponent<framework::AudioMusicButton>(),
                                iconFields("ui/ui.json#music", "ui/ui.json#music_off"));
  fanButton("SoundButton", 2, TEAL, "ui/ui.json#sound");
  engine::SceneFile::LoadFields(*tmp->AddComponent<framework::AudioSoundButton>(),
                                iconFields("ui/ui.json#sound", "ui/ui.json#sound_off"));
  fanButton("VibrateButton", 3, TEAL, "ui/ui.json#vibrate");
  engine::SceneFile::LoadFields(*tmp->AddComponent<framework::VibrateButton>(),
                                iconFields("ui/ui.json#vibrate", "ui/ui.json#vibrate_off"));
  fanButton("SettingsButton", 4, ORANGE, "ui/ui.json#dots");
  // Kept until the end of the function, because the panel this button opens has not been made yet.
  auto* open = tmp->AddComponent<framework::UIPanelButton>();

  // Created after the fan, which puts the gear on top of it. tmp now holds the gear's face, which
  // the SettingGroup fields below depend on.
  engine::Button* gear = RoundButton(tmp, "Gear", group, {0.5f, 0.5f}, {0, 0}, 170, ORANGE, "ui/ui.json#gear");
  (void)gear;
  // Placed on the group, the common parent of the fan and the gear. The four fan buttons are
  // passed in order from the nearest to the gear to the farthest.
  auto* setting = group->AddComponent<framework::SettingGroup>();
  engine::SceneFile::LoadFields(
      *setting, {{"_settingButton", Handle(tmp->GetComponent<engine::Button>())},
                 {"_settingIcon", Handle(tmp->GetTransform().Find("Icon")->GetSceneObject().GetComponent<Image>())},
                 {"_selectables", Handles(selectables)}});

  // The panel, over the home screen while open.
  SceneObject* settings = Stretch("SettingsPanel", home);
  // Reaches 200 units past its parent on each side, since the parent ends at the safe area and the
  // dim should cover the margins beyond it. It takes touches, so the home buttons behind do not
  // react.
  Picture(Node("Dim", settings, {0, 0}, {1, 1}, {0, 0}, {400, 400}), "ui/ui.json#white", Color::FromRgb(0x1E0F06, 0.6f),
          Image::EType::Simple, true);
  SceneObject* panel = Panel("Panel", settings, {900, 1360}, "SETTINGS", {0, 20});
  // The four rows sit at 390, 220, 50 and -120, with 20 units between one and the next.
  SettingRow<framework::AudioMusicToggle>(panel, "MusicRow", "MUSIC", "ui/ui.json#music", 390);
  SettingRow<framework::AudioSoundToggle>(panel, "SoundRow", "SOUND", "ui/ui.json#sound", 220);
  SettingRow<framework::VibrateToggle>(panel, "VibrationRow", "VIBRATION", "ui/ui.json#vibrate", 50);
  // The ad controls of the settings: the banner allowed or not, and the consent asked again.
  SettingRow<framework::AdvertiseBannerToggle>(panel, "BannerRow", "AD BANNER", "ui/ui.json#dots", -120);
  MakeButton(tmp, "PrivacyButton", panel, {0, -300}, {600, 140}, Color::FromRgb(0x8A6A50), "PRIVACY", "ui/ui.json#gear",
             50);
  tmp->AddComponent<framework::AdvertiseResetUMPButton>();
  MakeButton(tmp, "TutorialButton", panel, {0, -470}, {600, 150}, ORANGE, "HOW TO PLAY", "ui/ui.json#hand", 54);
  tmp->AddComponent<framework::LevelTutorialButton>();
  // Anchored to the panel's top right corner, so it stays there if the panel's size changes.
  RoundButton(tmp, "CloseButton", panel, {1, 1}, {-20, -20}, 130, RED, "ui/ui.json#close");
  // With _show false this button closes the panel. The opening button below leaves that field at
  // its default.
  engine::SceneFile::LoadFields(*tmp->AddComponent<framework::UIPanelButton>(),
                                {{"_panel", Handle(settings)}, {"_show", false}});
  // Completes the fan's settings button now that the panel exists.
  engine::SceneFile::LoadFields(*open, {{"_panel", Handle(settings)}});
  // Saved closed. Build's final loop changes the screens directly under the safe area and does not
  // reach this deeper flag.
  settings->SetActive(false);
}

// A popup: a dim over the whole screen that takes every touch, a parchment panel with its title
// ribbon and message, and a canvas group that fades it.
SceneObject* PopupFrame(const char* name, SceneObject* parent, Vector2 size, Text*& title, Text*& info,
                        SceneObject*& panel) {
  // Shared by the OK and the yes/no popup. Title, message and panel come back through the
  // references, and a second call overwrites them, so the first popup's fields must be loaded
  // before it.
  SceneObject* popup = Stretch(name, parent);
  popup->AddComponent<engine::CanvasGroup>();
  Picture(Node("Dim", popup, {0, 0}, {1, 1}, {0, 0}, {400, 400}), "ui/ui.json#white", Color::FromRgb(0x1E0F06, 0.6f),
          Image::EType::Simple, true);
  panel = Panel("Panel", popup, size, "TITLE", {0, 40});
  // Follows the names given in Panel; the result is used without a test.
  title = panel->GetTransform().Find("Ribbon/Title")->GetSceneObject().GetComponent<Text>();
  title->SetFontSize(72);
  // The height leaves room for the buttons: a popup 820 high gets a 360-high text from 220 down to
  // -140, and its OK button starts at -250 + 90 = -160.
  info = Label(Centered("Info", panel, {0, 40}, {size.x - 140, size.y - 460}), "", 50, INK);
  info->SetLineSpacing(1.15f);
  return popup;
}

// Builds one template of each popup and hands them to the manager. They live under their own node,
// which is switched off at the end, so the templates themselves stay hidden while the manager's
// object remains active.
void BuildPopups(SceneObject* canvas) {
  SceneObject* host = Stretch("Popups", canvas);
  auto* manager = host->AddComponent<framework::PopupManager>();
  SceneObject* templates = Stretch("Templates", host);
  SceneObject* tmp = nullptr;
  Text* title = nullptr;
  Text* info = nullptr;
  SceneObject* panel = nullptr;

  SceneObject* ok = PopupFrame("PopupOk", templates, {880, 820}, title, info, panel);
  engine::Button* okButton =
      MakeButton(tmp, "OkButton", panel, {0, -250}, {520, 180}, GREEN, "OK", "ui/ui.json#check", 72);
  auto* popupOk = ok->AddComponent<framework::PopupOk>();
  // Icon and label are looked up below the face in tmp, so this has to come before the next
  // MakeButton into tmp.
  engine::SceneFile::LoadFields(
      *popupOk, {{"_canvasGroup", Handle(ok->GetComponent<engine::CanvasGroup>())},
                 {"_titleText", Handle(title)},
                 {"_infoText", Handle(info)},
                 {"_button", Handle(okButton)},
                 {"_buttonImage", Handle(tmp->GetTransform().Find("Icon")->GetSceneObject().GetComponent<Image>())},
                 {"_buttonText", Handle(tmp->GetTransform().Find("Label")->GetSceneObject().GetComponent<Text>())}});

  SceneObject* yesNo = PopupFrame("PopupYesNo", templates, {920, 880}, title, info, panel);
  // Two separate faces, since the fields further down need the children of both buttons at the
  // same time.
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  // The buttons span -405 to -25 and 25 to 405, which leaves 50 units between them and 55 to each
  // side of the 920-wide panel.
  engine::Button* no =
      MakeButton(left, "LeftButton", panel, {-215, -270}, {380, 170}, RED, "NO", "ui/ui.json#close", 64);
  engine::Button* yes =
      MakeButton(right, "RightButton", panel, {215, -270}, {380, 170}, GREEN, "YES", "ui/ui.json#check", 64);
  auto* popupYesNo = yesNo->AddComponent<framework::PopupYesNo>();
  // Returns the child's Text if it has one, otherwise its Image, so one helper serves both "Label"
  // and "Icon".
  auto part = [](SceneObject* o, const char* child) -> const engine::Object* {
    SceneObject& c = o->GetTransform().Find(child)->GetSceneObject();
    if (auto* t = c.GetComponent<Text>()) return t;
    return c.GetComponent<Image>();
  };
  engine::SceneFile::LoadFields(*popupYesNo, {{"_canvasGroup", Handle(yesNo->GetComponent<engine::CanvasGroup>())},
                                              {"_titleText", Handle(title)},
                                              {"_infoText", Handle(info)},
                                              {"_leftButton", Handle(no)},
                                              {"_leftButtonImage", Handle(part(left, "Icon"))},
                                              {"_leftButtonText", Handle(part(left, "Label"))},
                                              {"_rightButton", Handle(yes)},
                                              {"_rightButtonImage", Handle(part(right, "Icon"))},
                                              {"_rightButtonText", Handle(part(right, "Label"))}});

  // The wait sign: a cloud and a caption whose letters glow in turn.
  SceneObject* wait = Stretch("PopupWait", templates);
  // Built without PopupFrame, as this popup has no title ribbon, message or button; the group for
  // fading and the dim are repeated here.
  wait->AddComponent<engine::CanvasGroup>();
  Picture(Node("Dim", wait, {0, 0}, {1, 1}, {0, 0}, {400, 400}), "ui/ui.json#white", Color::FromRgb(0x1E0F06, 0.7f),
          Image::EType::Simple, true);
  SceneObject* card = Centered("Card", wait, {0, 40}, {640, 460});
  Picture(Centered("Shadow", card, {0, -20}, {720, 540}), "ui/ui.json#shadow", Color::FromRgb(0x000000, 0.5f),
          Image::EType::Sliced);
  Picture(Stretch("Face", card), "ui/ui.json#panel", Color::FromRgb(0x3B1F0E, 0.92f), Image::EType::Sliced);
  Picture(Centered("Cloud", card, {0, 70}, {200, 200}), "ui/ui.json#cloud", CREAM);
  Text* caption = Label(Centered("Caption", card, {0, -120}, {560, 100}), "PLEASE WAIT", 64, CREAM,
                        Text::EAnchor::MiddleCenter, 5.0f);
  // Added to the caption's own object. One gold entry among four cream ones makes a single bright
  // spot, and _interval sets the pace.
  auto* glow = caption->GetSceneObject().AddComponent<framework::TextColorChanger>();
  engine::SceneFile::LoadFields(
      *glow, {{"_colors", {"#F6C343", "#FFF6DF", "#FFF6DF", "#FFF6DF", "#FFF6DF"}}, {"_interval", 0.12}});
  auto* popupWait = wait->AddComponent<framework::PopupWait>();
  engine::SceneFile::LoadFields(*popupWait, {{"_canvasGroup", Handle(wait->GetComponent<engine::CanvasGroup>())}});

  // Done once the three popups are complete and still before the templates are switched off.
  manager->SetTemplates({engine::Ref<framework::PopupBase>(popupOk), engine::Ref<framework::PopupBase>(popupYesNo),
                         engine::Ref<framework::PopupBase>(popupWait)});
  // The popups belong to this canvas: the manager stays under it.
  engine::SceneFile::LoadFields(*manager, {{"_dontDestroy", false}});
  templates->SetActive(false);
}

// Builds one panel per screen as a direct child of the node named "SafeArea". Build relies on that
// layout and on the name "HomePanel" when it decides which screens start hidden, so a new screen
// placed here starts hidden as well. tmp holds the face of the latest button, and each control is
// added right after its button.
void BuildScreens(SceneObject* canvas) {
  SceneObject* safe = Stretch("SafeArea", canvas);
  safe->AddComponent<engine::SafeArea>();
  SceneObject* tmp = nullptr;

  // Home: the title, the level and best score, play and the tutorial.
  {
    SceneObject* home = Stretch("HomePanel", safe);
    SceneObject* title = Node("Title", home, {0.5f, 1}, {0.5f, 1}, {0, -360}, {1000, 420});
    Label(Centered("Sun", title, {0, 40}, {900, 300}), "", 10, CREAM);
    // The two words share the title node: this one is anchored to the upper half, the next to the
    // lower half.
    Label(Node("High", title, {0, 0.5f}, {1, 1}, {0, 0}, {0, 0}), "HIGH", 210, GOLD, Text::EAnchor::MiddleCenter, 16.0f)
        ->SetShadow(Color::FromRgb(0x2A1408, 0.6f), {0, -14});
    Label(Node("Noon", title, {0, 0}, {1, 0.5f}, {0, 10}, {0, 0}), "NOON", 210, CREAM, Text::EAnchor::MiddleCenter,
          16.0f)
        ->SetShadow(Color::FromRgb(0x2A1408, 0.6f), {0, -14});
    SceneObject* info = Centered("Info", home, {0, 180}, {700, 250});
    Picture(info, "ui/ui.json#panel", Color::FromRgb(0x3B1F0E, 0.55f), Image::EType::Sliced);
    // This bar is given only its level text; the one on the play screen also gets a fill image and
    // a percent text. The reference follows further down, once the text has been created.
    auto* bar = info->AddComponent<framework::LevelProgressBar>();
    Text* levelText = Label(Node("Level", info, {0, 0.5f}, {1, 1}, {0, -8}, {0, 0}), "LEVEL 1", 76, CREAM,
                            Text::EAnchor::MiddleCenter, 6.0f);
    Text* best = Label(Node("Best", info, {0, 0}, {1, 0.5f}, {0, 14}, {0, 0}), "BEST 0", 60, GOLD,
                       Text::EAnchor::MiddleCenter, 5.0f);
    auto* bestText = best->GetSceneObject().AddComponent<framework::UserDataBestScoreText>();
    // "{0}" in the format marks where the score goes, and _default is the text given for the case
    // without one.
    engine::SceneFile::LoadFields(*bestText, {{"_default", "BEST -"}, {"_format", "BEST {0}"}});
    engine::SceneFile::LoadFields(*bar, {{"_levelFormat", "LEVEL {0}"}});
    SetRef(*bar, "_levelText", levelText);
    MakeButton(tmp, "PlayButton", home, {0, -190}, {640, 220}, GREEN, "PLAY", "ui/ui.json#play", 96);
    engine::SceneFile::LoadFields(*tmp->AddComponent<framework::LevelBeginButton>(), {{"_delay", 0.3}});
    MakeButton(tmp, "TutorialButton", home, {0, -460}, {560, 160}, ORANGE, "HOW TO PLAY", "ui/ui.json#hand", 54);
    tmp->AddComponent<framework::LevelTutorialButton>();
    // Settings come last, so their panel, once open, covers the ad row, the rank and the sync
    // button.
    AdControls(home);
    BuildSocial(home);
    BuildSettings(home);
  }
  // Tutorial: the caption over the play view.
  {
    SceneObject* tutorial = Stretch("TutorialPanel", safe);
    SceneObject* caption = Node("Caption", tutorial, {0.5f, 1}, {0.5f, 1}, {0, -360}, {940, 300});
    Picture(caption, "ui/ui.json#panel", Color::FromRgb(0x3B1F0E, 0.7f), Image::EType::Sliced);
    // One text with a line break, so both lines share the caption's centring; the line spacing
    // sets them slightly apart.
    Label(Stretch("Text", caption), "TOUCH TO DRAW\nDRAG TO AIM, LIFT TO SHOOT", 62, CREAM, Text::EAnchor::MiddleCenter,
          5.0f)
        ->SetLineSpacing(1.15f);
    Picture(Centered("Hand", tutorial, {120, -260}, {260, 260}), "ui/ui.json#hand", CREAM);
    MakeButton(tmp, "StartButton", tutorial, {0, -620}, {520, 170}, GREEN, "GOT IT", "ui/ui.json#play", 64);
    // The same control as the play button's on the home screen, with a longer delay of 0.5 against
    // 0.3.
    engine::SceneFile::LoadFields(*tmp->AddComponent<framework::LevelBeginButton>(), {{"_delay", 0.5}});
  }
  // Play: pause, the progress bar with the level and percent, the score, the hearts.
  {
    SceneObject* play = Stretch("PlayPanel", safe);
    RoundButton(tmp, "PauseButton", play, {0, 1}, {120, -150}, 170, ORANGE, "ui/ui.json#pause");
    tmp->AddComponent<framework::LevelPauseButton>();
    // Shifted 60 to the right of the middle. At the reference width of 1080 the bar runs from 290
    // to 910, clear of the pause button, which ends at 120 + 85 = 205.
    SceneObject* top = Node("Progress", play, {0.5f, 1}, {0.5f, 1}, {60, -170}, {620, 70});
    Picture(top, "ui/ui.json#bar", Color::FromRgb(0x3B1F0E, 0.85f), Image::EType::Sliced);
    // 16 units smaller than the track in both directions, so 8 units of track stay visible all
    // round.
    SceneObject* fill = Node("Fill", top, {0, 0}, {1, 1}, {0, 0}, {-16, -16});
    // Takes the place of a plain Image here, so that a sprite cut into borders can also be filled
    // by a fraction. It starts empty, in step with the "0%" label.
    auto* bar = fill->AddComponent<framework::SlicedFilledImage>();
    bar->SetSprite("ui/ui.json#bar_fill");
    bar->SetColor(ORANGE);
    bar->SetRaycastTarget(false);
    bar->SetFillAmount(0.0f);
    Text* percent = Label(Stretch("Percent", top), "0%", 44, CREAM, Text::EAnchor::MiddleCenter, 5.0f);
    // Anchored to the bar's top edge and centred 44 units above it, so it stands over the bar, not
    // on it.
    Text* level = Label(Node("Level", top, {0, 1}, {1, 1}, {0, 44}, {0, 70}), "LEVEL 1", 52, CREAM,
                        Text::EAnchor::MiddleCenter, 6.0f);
    auto* progress = top->AddComponent<framework::LevelProgressBar>();
    engine::SceneFile::LoadFields(*progress, {{"_levelFormat", "LEVEL {0}"}, {"_percentFormat", "{0}%"}});
    SetRef(*progress, "_levelText", level);
    // The fill is a SlicedFilledImage and goes into _percentImage2; the countdown ring further
    // down, a plain Image, is passed as _percentImage to its own control.
    SetRef(*progress, "_percentImage2", bar);
    SetRef(*progress, "_percentText", percent);
    // Anchor and pivot on the right keep the right edge 40 units from the safe area's side.
    SceneObject* score = Node("Score", play, {1, 1}, {1, 1}, {-40, -290}, {420, 100}, {1, 0.5f});
    Picture(Node("Star", score, {1, 0.5f}, {1, 0.5f}, {-40, 0}, {96, 96}), "ui/ui.json#star", GOLD);
    Text* scoreText = Label(Node("Value", score, {0, 0}, {1, 1}, {-110, 0}, {-110, 0}, {0, 0.5f}), "0", 72, CREAM,
                            Text::EAnchor::MiddleRight, 6.0f);
    // The star never stands alone: the run's score reads 0 until the first attacker falls.
    engine::SceneFile::LoadFields(*scoreText->GetSceneObject().AddComponent<framework::LevelProgressScoreText>(),
                                  {{"_default", "0"}});
    SceneObject* hearts = Node("Hearts", play, {0, 1}, {0, 1}, {40, -290}, {330, 100}, {0, 0.5f});
    // Centres at 50, 155 and 260 with pictures 96 wide give 9 units between hearts and an end at
    // 308 of the 330 available.
    for (int i = 0; i < 3; ++i)
      Picture(Node(("Heart" + std::to_string(i)).c_str(), hearts, {0, 0.5f}, {0, 0.5f},
                   {50.0f + 105.0f * static_cast<float>(i), 0}, {96, 96}),
              "ui/ui.json#heart", RED);
  }
  // Pause: the view dims under a panel with resume and home.
  {
    SceneObject* pause = Stretch("PausePanel", safe);
    // Extends past the safe area like the settings dim, and stops touches from reaching the play
    // view.
    Picture(Node("Dim", pause, {0, 0}, {1, 1}, {0, 0}, {400, 400}), "ui/ui.json#white", Color::FromRgb(0x1E0F06, 0.6f),
            Image::EType::Simple, true);
    SceneObject* panel = Panel("Panel", pause, {840, 760}, "PAUSED", {0, 60});
    MakeButton(tmp, "ResumeButton", panel, {0, 60}, {600, 190}, GREEN, "RESUME", "ui/ui.json#play", 72);
    tmp->AddComponent<framework::LevelResumeButton>();
    MakeButton(tmp, "HomeButton", panel, {0, -190}, {600, 190}, ORANGE, "HOME", "ui/ui.json#home", 72);
    tmp->AddComponent<framework::LevelHomeButton>();
  }
  // Complete: stars, score and percent, next and home.
  {
    SceneObject* complete = Stretch("CompletePanel", safe);
    SceneObject* panel = Panel("Panel", complete, {900, 1120}, "CLEARED!", {0, 40});
    // The middle star reaches 230 + 30 + 100 = 360 above the panel's centre, below the ribbon,
    // which ends at 560 - 95 = 465.
    Stars(panel, {0, 230});
    // The control is added to the object that holds the Text, the same arrangement as for the
    // scores; the words given here are what shows until it changes them.
    Label(Centered("Percent", panel, {0, 40}, {760, 90}), "100% CLEARED", 60, INK)
        ->GetSceneObject()
        .AddComponent<framework::LevelProgressPercentText>();
    // Outlined in CREAM instead of the default RIM, so the red digits stand out from the
    // parchment.
    Text* score =
        Label(Centered("Score", panel, {0, -60}, {760, 110}), "", 84, RED, Text::EAnchor::MiddleCenter, 6.0f, CREAM);
    engine::SceneFile::LoadFields(*score->GetSceneObject().AddComponent<framework::LevelProgressScoreText>(),
                                  {{"_default", "SCORE 0"}, {"_format", "SCORE {0}"}});
    MakeButton(tmp, "NextButton", panel, {0, -250}, {620, 190}, GREEN, "NEXT", "ui/ui.json#play", 76);
    // The delay is longer than on the other screens, 1 second for both buttons of the panel.
    engine::SceneFile::LoadFields(*tmp->AddComponent<framework::LevelBeginButton>(), {{"_delay", 1.0}});
    MakeButton(tmp, "HomeButton", panel, {0, -460}, {460, 150}, ORANGE, "HOME", "ui/ui.json#home", 56);
    engine::SceneFile::LoadFields(*tmp->AddComponent<framework::LevelHomeButton>(), {{"_delay", 1.0}});
    // Passes the screen, not the panel, because the share button sits below the parchment.
    AddShareButton(complete);
  }
  // GameOver0: the continue offer with its countdown, the video button and no-thanks.
  {
    SceneObject* over = Stretch("GameOver0Panel", safe);
    Picture(Node("Dim", over, {0, 0}, {1, 1}, {0, 0}, {400, 400}), "ui/ui.json#white", Color::FromRgb(0x1E0F06, 0.45f),
            Image::EType::Simple, true);
    SceneObject* panel = Panel("Panel", over, {900, 1120}, "CONTINUE?", {0, 40});
    SceneObject* clock = Centered("Countdown", panel, {0, 200}, {330, 330});
    Picture(clock, "ui/ui.json#circle", Color::FromRgb(0x3B1F0E, 0.8f));
    // A filled disc, not a true ring: the 240-wide face made next covers the middle of this
    // 300-wide picture, so a 30-unit band remains. The face must therefore come after it.
    Image* ring = Picture(Centered("Ring", clock, {0, 3}, {300, 300}), "ui/ui.json#circle", GOLD, Image::EType::Filled);
    ring->SetFillMethod(Image::EFillMethod::Radial360);
    ring->SetFillOrigin(2);
    Picture(Centered("Face", clock, {0, 3}, {240, 240}), "ui/ui.json#circle", Color::FromRgb(0x5A3018));
    Text* count =
        Label(Centered("Count", clock, {0, 8}, {240, 240}), "5", 140, CREAM, Text::EAnchor::MiddleCenter, 8.0f);
    engine::Button* watch =
        MakeButton(tmp, "WatchVideoButton", panel, {0, -110}, {680, 200}, TEAL, "CONTINUE", "ui/ui.json#video", 70);
    (void)watch;
    // Its references are set at the end of the block, when the ring, the count and the button's
    // icon all exist.
    auto* watchAds = tmp->AddComponent<framework::LevelWatchAdsButton>();
    engine::SceneFile::LoadFields(*watchAds, {{"_format", "{0}"}});
    SceneObject* noThanks = Centered("NoThanksButton", panel, {0, -330}, {520, 120});
    // Fully transparent, but a raycast target: it gives the bare text a touch area of 520 by 120.
    Picture(noThanks, "ui/ui.json#white", Color::FromRgb(0xFFFFFF, 0.0f), Image::EType::Simple, true);
    noThanks->AddComponent<engine::Button>();
    Label(Stretch("Label", noThanks), "NO THANKS", 56, Color::FromRgb(0x7A5A40));
    noThanks->AddComponent<framework::LevelCancelToWatchAdsButton>();
    Label(Centered("Hint", panel, {0, -440}, {760, 70}), "WATCH A VIDEO TO KEEP YOUR PROGRESS", 34,
          Color::FromRgb(0x7A5A40));
    SetRef(*watchAds, "_percentImage", ring);
    SetRef(*watchAds, "_countDownText", count);
    // tmp is still the watch button's face, because the no-thanks button was made without
    // MakeButton. Using tmp for another button in between would make this pick up the wrong icon.
    SetRef(*watchAds, "_videoImage", tmp->GetTransform().Find("Icon")->GetSceneObject().GetComponent<Image>());
  }
  // WatchAds: the rewarded video plays (the local ad network draws its own screen).
  {
    SceneObject* ad = Stretch("WatchAdsPanel", safe);
    // Grown by 300 on each side, more than the other dims, and nearly opaque; it also takes the
    // touches.
    Picture(Node("Backdrop", ad, {0, 0}, {1, 1}, {0, 0}, {600, 600}), "ui/ui.json#white",
            Color::FromRgb(0x120A05, 0.92f), Image::EType::Simple, true);
    Picture(Centered("Video", ad, {0, 120}, {300, 300}), "ui/ui.json#video", CREAM);
    Label(Centered("Text", ad, {0, -120}, {900, 120}), "REWARDED VIDEO", 72, CREAM, Text::EAnchor::MiddleCenter, 5.0f);
    Label(Centered("Sub", ad, {0, -230}, {900, 80}), "YOUR CONTINUE IS ON ITS WAY", 40, Color::FromRgb(0xC8B090));
  }
  // GameOver1: lost for good.
  {
    SceneObject* over = Stretch("GameOver1Panel", safe);
    Picture(Node("Dim", over, {0, 0}, {1, 1}, {0, 0}, {400, 400}), "ui/ui.json#white", Color::FromRgb(0x1E0F06, 0.45f),
            Image::EType::Simple, true);
    SceneObject* panel = Panel("Panel", over, {900, 1000}, "GAME OVER", {0, 40});
    // Uses the atlas's heart in a dull brown.
    Picture(Centered("Skull", panel, {0, 180}, {220, 220}), "ui/ui.json#heart", Color::FromRgb(0x8A7560));
    Label(Centered("Percent", panel, {0, 10}, {760, 90}), "0% CLEARED", 64, INK)
        ->GetSceneObject()
        .AddComponent<framework::LevelProgressPercentText>();
    Text* best = Label(Centered("Best", panel, {0, -80}, {760, 80}), "BEST 0", 52, RED);
    // The same two texts as for the best score on the home screen; keep them alike.
    engine::SceneFile::LoadFields(*best->GetSceneObject().AddComponent<framework::UserDataBestScoreText>(),
                                  {{"_default", "BEST -"}, {"_format", "BEST {0}"}});
    MakeButton(tmp, "RetryButton", panel, {0, -230}, {600, 180}, GREEN, "RETRY", "ui/ui.json#retry", 70);
    engine::SceneFile::LoadFields(*tmp->AddComponent<framework::LevelBeginButton>(), {{"_delay", 0.5}});
    MakeButton(tmp, "HomeButton", panel, {0, -420}, {460, 150}, ORANGE, "HOME", "ui/ui.json#home", 56);
    engine::SceneFile::LoadFields(*tmp->AddComponent<framework::LevelHomeButton>(), {{"_delay", 0.5}});
  }
}

}  // namespace

// The world comes first, since the scene and its objects live in it, and it goes away at the end
// of this function. What is returned is plain JSON that no longer depends on it. Both type
// registrations run before any component is created.
nlohmann::json UiSceneGenerator::Build() {
  engine::World world;
  engine::RegisterUiTypes();
  framework::RegisterFrameworkTypes();
  engine::Scene& scene = engine::SceneManager::CreateScene("LevelScreens");
  SceneObject* root = SceneObject::Create("LevelScreens", scene);
  // Switched off before the first child is added, so the screens' components stay asleep while
  // they are assembled and wired.
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortOrder(10);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  // The sizes and positions in this file are meant for this 1080 by 1920 layout; 0.5 weighs width
  // and height equally when the screen has other proportions.
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  BuildScreens(root);
  BuildPopups(root);
  // A second top-level object beside the root, so the loop below, which looks for the root's name,
  // passes over it.
  SceneObject* events = SceneObject::Create("EventSystem", scene);
  events->AddComponent<engine::EventSystem>();
  nlohmann::json doc = engine::SceneFile::Save(scene);
  doc["name"] = "LevelScreens";
  // The root was inactive only while it was assembled; every panel but Home starts hidden.
  for (auto& o : doc["objects"]) {
    if (o["name"] != "LevelScreens") continue;
    // Removes the flag saved from the inactive root, so the loaded root falls back to the default.
    o.erase("active");
    // Goes over the root's children and their children. The test on "SafeArea" keeps the popups'
    // branch out, so their templates keep the state they were saved with.
    for (auto& safe : o["children"])
      for (auto& panel : safe["children"])
        if (safe["name"] == "SafeArea" && panel["name"] != "HomePanel") panel["active"] = false;
  }
  return doc;
}

// Creates the folder if needed, then builds and writes the scene in one step. The result is false
// if WriteAsset reports a failure.
bool UiSceneGenerator::Write(const std::filesystem::path& scenesDir) {
  std::filesystem::create_directories(scenesDir);
  return WriteAsset(scenesDir / "LevelScreens.json", Build().dump(1) + "\n");
}

}  // namespace assetgen
