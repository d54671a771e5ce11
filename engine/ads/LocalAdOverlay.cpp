/*
 * Builds a UI tree in code and then redraws it by polling. Ensure paints the shared sprite atlas,
 * builds the banner, full-screen and consent views once, and leaves them hidden. From then on
 * Refresh, run in each late update and after button presses, asks the world's consent and ad
 * services what to show and switches, lays out and fills the views to match. Presses and toggle
 * changes go the other way, to those services, so the overlay holds no ad or consent state beyond
 * which picture it painted last.
 */
#include "engine/ads/LocalAdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/LocalAdCreative.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalConsent.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// The overlay's own pictures, made once for the process: a rounded box (sliced), a disc, a cross, a
// tick and a box outline (sliced), each white so that it takes any tint; provided to the asset
// cache under a path no file has.
constexpr const char* ATLAS = "ui/localads.json";
// Side of a square atlas cell in pixels. MakeAtlas paints around the centre of a cell, so its
// coordinates run from -31.5 to 31.5.
constexpr int CELL = 64;
constexpr float CELL_F = static_cast<float>(CELL);

// The poster sizes in pixels.
constexpr int POSTER_WIDTH = 540, POSTER_HEIGHT = 600;
// Both aspect ratios (0.9 for the poster, 6.4 for the banner) also drive the cropping in
// ShowFullScreen and ShowBanner, so a change here changes the crop as well.
constexpr int BANNER_WIDTH = 768, BANNER_HEIGHT = 120;

// The reference layout, as the game's screens have it.
constexpr float REFERENCE_WIDTH = 1080.0f, REFERENCE_HEIGHT = 1920.0f;

// A consent form looks like the network's, not like the game's.
const Color FORM_TEXT = Color::FromRgb(0x202124);
const Color FORM_MUTED = Color::FromRgb(0x5F6368);
const Color FORM_BLUE = Color::FromRgb(0x1A66D2);
const Color FORM_PALE = Color::FromRgb(0xE8F0FE);
const Color AD_YELLOW = Color::FromRgb(0xF6C343);

// Turns a signed distance in pixels (negative inside the shape) into alpha with an edge one pixel
// wide: -0.5 or less gives 1, 0 gives 0.5, and 0.5 or more gives 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }
// Signed distance from a point to a square of half side `half` whose corners have radius `r`. With
// half 31 and r 24, the point (31, 0) gives qx = 24 and qy = -7, so 24 + 0 - 24 = 0, right on the
// edge; the centre gives 0 - 7 - 24 = -31.
float RoundBoxDistance(float x, float y, float half, float r) {
  float qx = std::fabs(x) - half + r, qy = std::fabs(y) - half + r;
  float mx = std::max(qx, 0.0f), my = std::max(qy, 0.0f);
  return std::sqrt(mx * mx + my * my) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Distance from p to the segment from a to b: h is the projection of p on the line, clamped so
// that points past an end measure to that end. The two ends must differ, since the squared length
// is the divisor.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
  float dx = pax - bax * h, dy = pay - bay * h;
  return std::sqrt(dx * dx + dy * dy);
}

// The flag is static because the atlas is shared by the whole process, while overlays belong to
// worlds: a second world's Ensure returns here at once. It has to run before Build, whose images
// name these sprites.
void MakeAtlas() {
  static bool made = false;
  if (made) return;
  made = true;
  constexpr int CELLS = 6;
  auto texture = Texture2D::Create(CELL * CELLS, CELL);
  std::vector<Color32> px(static_cast<std::size_t>(CELL * CELLS * CELL), Color32(255, 255, 255, 0));
  // Writes one cell from a function of the distance-space point, sampled at pixel centres. Colour
  // stays white even where alpha is 0, so filtering across an edge brings in no dark fringe.
  auto paint = [&](int cell, auto coverage) {
    for (int y = 0; y < CELL; ++y)
      for (int x = 0; x < CELL; ++x) {
        float cx = static_cast<float>(x) + 0.5f - CELL_F / 2, cy = static_cast<float>(y) + 0.5f - CELL_F / 2;
        float a = coverage(cx, cy);
        // Rows span the whole atlas, not one cell: cell 2, y 1, x 3 lands at 1 * 384 + 2 * 64 + 3
        // = 515.
        px[static_cast<std::size_t>(y * CELL * CELLS + cell * CELL + x)] =
            Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f)));
      }
  };
  // Half side 31 in a cell of half side 32 keeps the outermost pixels clear, so neighbouring cells
  // do not touch this shape.
  paint(0, [](float x, float y) { return Coverage(RoundBoxDistance(x, y, 31.0f, 24.0f)); });
  paint(1, [](float x, float y) { return Coverage(std::sqrt(x * x + y * y) - 31.0f); });
  paint(2, [](float x, float y) {
    // The minimum of two distances joins the strokes into one shape; taking off 4 widens each line
    // to a stroke 8 pixels across with round ends. The tick below works the same way with 5.
    float d = std::min(SegmentDistance(x, y, -14, -14, 14, 14), SegmentDistance(x, y, -14, 14, 14, -14)) - 4.0f;
    return Coverage(d);
  });
  paint(3, [](float x, float y) {
    float d = std::min(SegmentDistance(x, y, -18, 0, -6, -13), SegmentDistance(x, y, -6, -13, 19, 15)) - 5.0f;
    return Coverage(d);
  });
  // The absolute value makes both sides of the outline count as outside, and taking off 3 leaves a
  // ring 6 pixels wide around it, hollow in the middle.
  paint(4, [](float x, float y) { return Coverage(std::fabs(RoundBoxDistance(x, y, 29.0f, 12.0f)) - 3.0f); });
  paint(5, [](float, float) { return 1.0f; });
  texture->SetPixels32(px);
  texture->SetWrapMode(ETextureWrapMode::Clamp);
  texture->SetName("local ads atlas");
  texture->Apply(false);
  // For the sliced sprites the border must hold the whole curved corner, or stretching would bend
  // it. The round box curves up to 32 - (31 - 24) = 25 pixels from the cell's edge, within its 28;
  // the box outline up to 32 - (29 - 12) = 15, within its 16.
  auto cell = [](const char* name, int i, float border) {
    Sprite s;
    s.name = name;
    s.rect = {static_cast<float>(i * CELL), 0, CELL_F, CELL_F};
    s.border = {border, border, border, border};
    return s;
  };
  SpriteAtlas::Register();
  AssetCache::Provide<SpriteAtlas>(
      ATLAS, SpriteAtlas::Create(texture, {cell("round", 0, 28), cell("circle", 1, 0), cell("close", 2, 0),
                                           cell("check", 3, 0), cell("box", 4, 16), cell("white", 5, 0)}));
}

// Gives the address of a sprite in the atlas, such as "ui/localads.json#round"; the name must be
// one that MakeAtlas gives a cell. From here on in this namespace the plain word Sprite means this
// function and not the type, so MakeAtlas, which uses the type, has to stay above.
std::string Sprite(const char* name) { return std::string(ATLAS) + "#" + name; }

// Creates a child with its rectangle set in one go. Where the two anchors meet, `size` is the
// plain size; where they lie apart, it is added to the span between them, so a width of -120 under
// a parent 960 wide gives 840. `parent` must not be null.
SceneObject* Node(const char* name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                  Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
  SceneObject* o = SceneObject::Create(name, &parent->GetTransform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return o;
}
// Fills the parent, less `inset` on each side: the size is relative here, hence the factor of -2.
// An inset of 12 in a 68-unit circle leaves a square of 44.
SceneObject* Stretch(const char* name, SceneObject* parent, Vector2 inset = {}) {
  return Node(name, parent, {0, 0}, {1, 1}, {}, {-2 * inset.x, -2 * inset.y});
}

// `raycast` decides whether the image takes touches. Backdrops and button faces pass true; marks
// drawn on top of a control pass false, so that the touch reaches the control beneath.
Image* Fill(SceneObject* o, const char* sprite, Color color, bool raycast, Image::EType type = Image::EType::Simple) {
  auto* image = o->AddComponent<Image>();
  image->SetSprite(Sprite(sprite));
  image->SetColor(color);
  image->SetImageType(type);
  image->SetRaycastTarget(raycast);
  return image;
}

Text* Label(SceneObject* o, const std::string& text, int size, Color color,
            Text::EAnchor align = Text::EAnchor::MiddleCenter) {
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  return t;
}

// A rounded button with a label; `face` colours the box, `ink` the label.
Button* MakeButton(const char* name, SceneObject* parent, Vector2 anchor, Vector2 position, Vector2 size, Color face,
                   Color ink, const char* label, int fontSize) {
  SceneObject* o = Node(name, parent, anchor, anchor, position, size);
  Fill(o, "round", face, true, Image::EType::Sliced);
  auto* button = o->AddComponent<Button>();
  ColorBlock colors;
  colors.pressedColor = Color::FromRgb(0xC8C8C8);
  button->SetColors(colors);
  Label(Stretch("Label", o), label, fontSize, ink);
  return button;
}

// Kept in the World and looked up by its type, which gives each world an overlay of its own where
// a static variable would share one among them.
struct OverlayState {
  Ref<LocalAdOverlay> overlay;
};

// Both casts give null when the world runs some other consent service or ad network. The views
// then hide and the presses do nothing, so callers have to test the result. It is asked for anew
// each time rather than stored.
LocalConsent* WorldConsent() { return dynamic_cast<LocalConsent*>(&Consent::Service()); }
LocalAdNetwork* WorldNetwork() { return dynamic_cast<LocalAdNetwork*>(&Ads::Sdk()); }

// Switches only on a real change, since the views call it each frame, and does nothing for an
// object that is not there.
void SetActive(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* s = o.Get(); s && s->ActiveSelf() != on) s->SetActive(on);
}

// Callers take the crop from the POSTER and BANNER constants and not from the texture's size, so
// the one-pixel picture leaves their layout as it is.
std::shared_ptr<Texture2D> PaintPoster(std::uint32_t picture, int width, int height) {
  // Without a graphics device nobody sees the poster (headless runs, tests): one plain pixel stands
  // in for it, in the poster's colour.
  if (!Graphics::IsStarted() || Graphics::IsNull()) {
    auto plain = Texture2D::Create(1, 1);
    plain->SetPixel(0, 0, LocalAdCreative::ForPicture(picture).accent);
    plain->Apply(false);
    return plain;
  }
  auto texture = Texture2D::Create(width, height);
  texture->SetPixels32(LocalAdCreative::Paint(picture, width, height));
  texture->SetWrapMode(ETextureWrapMode::Clamp);
  texture->SetName("local ad " + std::to_string(picture));
  texture->Apply(false);
  return texture;
}

}  // namespace

// The picture.

void LocalAdPicture::SetTexture(std::shared_ptr<Texture2D> texture) {
  _texture = std::move(texture);
  SetVerticesDirty();
}

// Called each frame by the views; the early return keeps an unchanged crop from rebuilding the
// mesh.
void LocalAdPicture::SetUvRect(Rect uv) {
  if (uv == _uvRect) return;
  _uvRect = uv;
  SetVerticesDirty();
}

std::shared_ptr<Texture> LocalAdPicture::MainTexture() const { return _texture; }

// `_uvRect` is an origin and a size in fractions of the texture, so {0, 0, 1, 1} shows all of it,
// and a smaller size shows a part enlarged to the same rectangle.
void LocalAdPicture::PopulateMesh(UiMesh& mesh, const Rect& rect) {
  mesh.AddQuad(rect.Min(), rect.Max(), _uvRect.Min(), _uvRect.Max(), Color32::From(_color));
}

// The overlay.

LocalAdOverlay* LocalAdOverlay::Find() {
  if (OverlayState* s = World::Current().Find<OverlayState>()) return s->overlay.Get();
  return nullptr;
}

LocalAdOverlay* LocalAdOverlay::Ensure() {
  if (World::Current().IsTearingDown()) return nullptr;
  if (LocalAdOverlay* o = Find()) return o;
  MakeAtlas();
  SceneObject* root = SceneObject::Create(OBJECT_NAME);
  // The root stays inactive until Build has filled it, so that its components do not start running
  // on a half-built tree. The Refresh after activation brings the views up to date at once instead
  // of at the next late update.
  root->SetActive(false);
  SceneManager::DontDestroyOnLoad(*root);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->SetSortOrder(SORT_ORDER);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({REFERENCE_WIDTH, REFERENCE_HEIGHT});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* overlay = root->AddComponent<LocalAdOverlay>();
  World::Current().Get<OverlayState>().overlay = Ref<LocalAdOverlay>(overlay);
  overlay->Build();
  root->SetActive(true);
  overlay->Refresh();
  return overlay;
}

void LocalAdOverlay::Build() {
  SceneObject* root = &GetSceneObject();
  // The banner lies under the full-screen ads and the form, which lie under nothing.
  BuildBanner(root);
  BuildFullScreen(root);
  BuildConsent(root);
}

// Puts two pages on one card, Main and Options, of which ShowConsent turns on at most one. Parts
// anchored to the top edge have negative y offsets, measured down from it; the buttons are
// anchored to the bottom and count upwards.
void LocalAdOverlay::BuildConsent(SceneObject* root) {
  SceneObject* consent = Stretch("Consent", root);
  _consent = consent;
  Fill(Stretch("Dim", consent), "white", Color::FromRgb(0x000000, 0.62f), true);
  SceneObject* card = Node("Card", consent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 1360});
  Fill(card, "round", Color::FromRgb(0xFFFFFF), true, Image::EType::Sliced);
  const std::string& product = ProjectSettings::ProductName();
  const std::string app = product.empty() ? std::string("This app") : product;

  SceneObject* main = Stretch("Main", card);
  _consentMain = main;
  SceneObject* icon = Node("Icon", main, {0.5f, 1}, {0.5f, 1}, {0, -110}, {120, 120});
  Fill(icon, "circle", FORM_BLUE, false);
  Label(Stretch("Letter", icon), app.substr(0, 1), 64, Color::FromRgb(0xFFFFFF));
  Label(Node("Title", main, {0, 1}, {1, 1}, {0, -290}, {-120, 180}),
        app + " asks for your consent to use your personal data to:", 50, FORM_TEXT);
  struct Purpose {
    const char* name;
    const char* sprite;
    const char* text;
    float y;
  };
  const Purpose purposes[] = {
      {"Personalised", "check",
       "Personalised advertising and content, advertising and content measurement, audience research and services "
       "development",
       -470},
      {"Store", "check", "Store and/or access information on a device", -620},
  };
  for (const Purpose& p : purposes) {
    SceneObject* row = Node(p.name, main, {0, 1}, {1, 1}, {0, p.y}, {-120, 160});
    SceneObject* mark = Node("Icon", row, {0, 0.5f}, {0, 0.5f}, {34, 0}, {68, 68});
    Fill(mark, "circle", FORM_PALE, false);
    Fill(Stretch("Mark", mark, {12, 12}), p.sprite, FORM_BLUE, false);
    // The row is 840 wide. Shifting the text by 56 and narrowing it by 112 moves only its left
    // edge, to 112, clear of the icon that covers 0 to 68.
    Label(Node("Text", row, {0, 0}, {1, 1}, {56, 0}, {-112, 0}), p.text, 33, FORM_TEXT, Text::EAnchor::MiddleLeft);
  }
  Label(Node("Body", main, {0, 1}, {1, 1}, {0, -800}, {-120, 210}),
        "Your personal data will be processed and information from your device (cookies, unique identifiers and "
        "other device data) may be stored by, accessed by and shared with advertising partners, or used specifically "
        "by this app. You can change your choice later with the game's privacy button.",
        28, FORM_MUTED, Text::EAnchor::UpperLeft)
      ->SetLineSpacing(1.1f);
  // Positions are the centres of the buttons above the card's bottom: the three cover 305 to 435,
  // 155 to 285 and 30 to 140, so a taller button needs the others moved.
  _consentButton = MakeButton("ConsentButton", main, {0.5f, 0}, {0, 370}, {820, 130}, FORM_BLUE,
                              Color::FromRgb(0xFFFFFF), "Consent", 48);
  _doNotConsentButton = MakeButton("DoNotConsentButton", main, {0.5f, 0}, {0, 220}, {820, 130}, FORM_PALE, FORM_BLUE,
                                   "Do not consent", 48);
  _manageButton = MakeButton("ManageOptionsButton", main, {0.5f, 0}, {0, 85}, {820, 110}, Color::FromRgb(0xFFFFFF),
                             FORM_BLUE, "Manage options", 42);
  _consentButton->OnClick().Add(this, &LocalAdOverlay::PressConsent);
  _doNotConsentButton->OnClick().Add(this, &LocalAdOverlay::PressDoNotConsent);
  _manageButton->OnClick().Add(this, &LocalAdOverlay::PressManageOptions);

  SceneObject* options = Stretch("Options", card);
  _consentOptions = options;
  Label(Node("Title", options, {0, 1}, {1, 1}, {0, -130}, {-120, 120}), "Manage your data choices", 54, FORM_TEXT);
  Label(Node("Body", options, {0, 1}, {1, 1}, {0, -290}, {-120, 160}),
        "Choose what " + app +
            " and its advertising partners may do. Ads can be shown only while storing and accessing information on "
            "your device is allowed.",
        32, FORM_MUTED, Text::EAnchor::UpperLeft)
      ->SetLineSpacing(1.1f);
  // Makes one option row and returns its toggle, which sits on the box and shows or hides the
  // tick. In a row 840 wide the text covers 40 to 720 and the box 732 to 808.
  auto check = [&](const char* name, const char* text, float y) {
    SceneObject* row = Node(name, options, {0, 1}, {1, 1}, {0, y}, {-120, 150});
    Fill(row, "round", Color::FromRgb(0xF1F3F4), true, Image::EType::Sliced);
    Label(Node("Text", row, {0, 0}, {1, 1}, {-40, 0}, {-160, 0}), text, 36, FORM_TEXT, Text::EAnchor::MiddleLeft);
    SceneObject* box = Node("Box", row, {1, 0.5f}, {1, 0.5f}, {-70, 0}, {76, 76});
    Fill(box, "box", FORM_BLUE, true, Image::EType::Sliced);
    SceneObject* tick = Stretch("Check", box, {8, 8});
    Image* mark = Fill(tick, "check", FORM_BLUE, false);
    auto* toggle = box->AddComponent<Toggle>();
    toggle->SetGraphic(mark);
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
  };
  _storeToggle = check("StoreInformation", "Store and/or access information on a device", -490);
  _personalToggle = check("PersonalisedAds", "Create a personalised ads profile and show personalised ads", -670);
  _storeToggle->OnValueChanged().Add(this, &LocalAdOverlay::ChangeStoreInformation);
  _personalToggle->OnValueChanged().Add(this, &LocalAdOverlay::ChangePersonalisedAds);
  _confirmButton = MakeButton("ConfirmOptionsButton", options, {0.5f, 0}, {0, 120}, {820, 130}, FORM_BLUE,
                              Color::FromRgb(0xFFFFFF), "Confirm choices", 48);
  _confirmButton->OnClick().Add(this, &LocalAdOverlay::PressConfirmOptions);
  consent->SetActive(false);
}

void LocalAdOverlay::BuildBanner(SceneObject* root) {
  // The pivot is at the bottom centre, so a new height grows the strip upwards from the screen's
  // edge. The height of 150 is a starting value that ShowBanner replaces. ShowBanner also finds
  // the children "Words" and "Action" by name, so renaming them here would stop their layout.
  SceneObject* banner = Node("Banner", root, {0, 0}, {1, 0}, {0, 0}, {0, 150}, {0.5f, 0});
  _banner = banner;
  Fill(banner, "white", Color::FromRgb(0x2A1408), true);
  SceneObject* picture = Stretch("Picture", banner);
  auto* p = picture->AddComponent<LocalAdPicture>();
  p->SetRaycastTarget(false);
  _bannerPicture = p;
  SceneObject* badge = Node("Badge", banner, {0, 1}, {0, 1}, {6, -6}, {64, 36}, {0, 1});
  Fill(badge, "round", AD_YELLOW, false, Image::EType::Sliced)->SetPixelsPerUnitMultiplier(2.0f);
  Label(Stretch("Text", badge), "Ad", 24, Color::FromRgb(0x202124));
  // The words sit right of the product, the button at the right end.
  SceneObject* words = Node("Words", banner, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  _bannerHeadline = Label(Node("Headline", words, {0, 0.5f}, {1, 1}, {0, 0}, {0, 0}), "", 44, Color::FromRgb(0xFFFFFF),
                          Text::EAnchor::LowerLeft);
  _bannerSlogan = Label(Node("Slogan", words, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0}), "", 30, Color::FromRgb(0xFFFFFF),
                        Text::EAnchor::UpperLeft);
  SceneObject* action = Node("Action", banner, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {230, 84}, {1, 0.5f});
  _bannerActionFace = Fill(action, "round", AD_YELLOW, false, Image::EType::Sliced);
  _bannerAction = Label(Stretch("Text", action), "", 30, Color::FromRgb(0xFFFFFF));
  banner->SetActive(false);
}

void LocalAdOverlay::BuildFullScreen(SceneObject* root) {
  SceneObject* full = Stretch("FullScreen", root);
  _fullScreen = full;
  Fill(Stretch("Backdrop", full), "white", Color::FromRgb(0x121212), true);
  // The line at 30% of the height divides the view: picture above, words and action below. On a
  // canvas 1920 high the picture runs from 576 to 1700, leaving the top 220 units for the badge,
  // the countdown and the bar.
  SceneObject* picture = Node("Picture", full, {0, 0.3f}, {1, 1}, {0, -110}, {-60, -220});
  auto* p = picture->AddComponent<LocalAdPicture>();
  p->SetRaycastTarget(false);
  _picture = p;
  _headline =
      Label(Node("Headline", full, {0, 0.3f}, {1, 0.3f}, {0, -80}, {-100, 110}), "", 70, Color::FromRgb(0xFFFFFF));
  _headline->SetOutline(Color::FromRgb(0x000000, 0.6f), 4);
  _slogan = Label(Node("Slogan", full, {0, 0.3f}, {1, 0.3f}, {0, -190}, {-140, 90}), "", 42, Color::FromRgb(0xCFCFCF));
  SceneObject* action = Node("Action", full, {0.5f, 0}, {0.5f, 0}, {0, 210}, {620, 150});
  _actionFace = Fill(action, "round", AD_YELLOW, true, Image::EType::Sliced);
  _actionText = Label(Stretch("Text", action), "", 56, Color::FromRgb(0xFFFFFF));

  // The top bar: the kind of ad, the countdown, the close button (or its wait).
  SceneObject* badge = Node("Badge", full, {0, 1}, {0, 1}, {40, -50}, {290, 76}, {0, 1});
  Fill(badge, "round", AD_YELLOW, false, Image::EType::Sliced)->SetPixelsPerUnitMultiplier(1.5f);
  _badgeText = Label(Stretch("Text", badge), "Ad", 34, Color::FromRgb(0x202124));
  _timerText = Label(Node("Countdown", full, {0, 1}, {1, 1}, {0, -88}, {-640, 90}), "", 44, Color::FromRgb(0xFFFFFF));
  SceneObject* progress = Node("Progress", full, {0, 1}, {1, 1}, {0, -160}, {-80, 14});
  _progress = progress;
  Fill(progress, "white", Color::FromRgb(0x4A4A4A), false);
  SceneObject* fill = Stretch("Fill", progress);
  Image* bar = Fill(fill, "white", AD_YELLOW, false, Image::EType::Filled);
  bar->SetFillMethod(Image::EFillMethod::Horizontal);
  bar->SetFillAmount(0.0f);
  _progressFill = bar;
  // Has the same place and size as the close button below. ShowFullScreen shows one or the other
  // by canClose, so the wait seems to turn into the button; move both together.
  SceneObject* wait = Node("CloseWait", full, {1, 1}, {1, 1}, {-40, -40}, {110, 110}, {1, 1});
  _waitCircle = wait;
  Fill(wait, "circle", Color::FromRgb(0x000000, 0.55f), false);
  _waitText = Label(Stretch("Text", wait), "", 48, Color::FromRgb(0xFFFFFF));
  SceneObject* close = Node("CloseButton", full, {1, 1}, {1, 1}, {-40, -40}, {110, 110}, {1, 1});
  Fill(close, "circle", Color::FromRgb(0x000000, 0.7f), true);
  Fill(Stretch("Cross", close, {18, 18}), "close", Color::FromRgb(0xFFFFFF), false);
  _closeButton = close->AddComponent<Button>();
  _closeButton->OnClick().Add(this, &LocalAdOverlay::PressClose);
  full->SetActive(false);
}

void LocalAdOverlay::OnLateUpdate() { Refresh(); }

void LocalAdOverlay::Refresh() {
  // The buttons need an event system; the game's scene may have none, or lose it on a load.
  if (!EventSystem::Current()) {
    // An event system added here on an earlier frame is still on the root. If it exists but is not
    // the current one, it is enabled again rather than joined by a second.
    if (auto* own = GetComponent<EventSystem>())
      own->SetEnabled(true);
    else
      GetSceneObject().AddComponent<EventSystem>();
  }
  const LocalConsent* consent = WorldConsent();
  const LocalAdNetwork* network = WorldNetwork();
  ShowConsent(consent);
  ShowBanner(network);
  ShowFullScreen(network);
}

// Without a local consent service the page counts as None and the whole form hides. Past the check
// for the Options page `consent` cannot be null, which is why it is used there without a test.
void LocalAdOverlay::ShowConsent(const LocalConsent* consent) {
  LocalConsent::EPage page = consent ? consent->Page() : LocalConsent::EPage::None;
  SetActive(_consent, page != LocalConsent::EPage::None);
  SetActive(_consentMain, page == LocalConsent::EPage::Main);
  SetActive(_consentOptions, page == LocalConsent::EPage::Options);
  if (page != LocalConsent::EPage::Options) return;
  // Set without notifying: a normal change would call the Change handlers and write the value
  // straight back to the consent service on each refresh.
  if (Toggle* t = _storeToggle.Get()) t->SetIsOnWithoutNotify(consent->StoreInformation());
  if (Toggle* t = _personalToggle.Get()) t->SetIsOnWithoutNotify(consent->PersonalisedAds());
}

void LocalAdOverlay::ShowBanner(const LocalAdNetwork* network) {
  LocalAdNetwork::BannerView shown;
  bool visible = false;
  if (network)
    if (std::optional<LocalAdNetwork::BannerView> v = network->VisibleBanner()) {
      shown = *v;
      visible = true;
    }
  SceneObject* banner = _banner.Get();
  if (!banner) return;
  SetActive(_banner, visible);
  if (!visible) return;
  const LocalAdNetwork::BannerView* view = &shown;
  // The strip's height in canvas units: its pixels over the canvas's scale now.
  auto* scaler = GetComponent<CanvasScaler>();
  float scale =
      scaler ? scaler->ScaleFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}) : 1.0f;
  // The view gives pixels, the canvas works in units: 60 pixels at a scale of 0.5 make 120 units.
  // The lower bound keeps a zero scale from dividing.
  float height = view->heightInPixels / std::max(scale, 1e-4f);
  auto* rt = banner->GetComponent<RectTransform>();
  // Lays the strip out again only when its height changes. At 120 units the words start 162 from
  // the left and end 226 from the right, and the action face, 174 wide and 14.4 from the edge,
  // begins 188.4 from the right, so the two stay apart. The fonts come out at 32, 20 and 24.
  if (rt->GetSizeDelta().y != height) {
    rt->SetSizeDelta({0, height});
    // The words follow the strip's height: the product takes its left end.
    if (Transform* words = banner->GetTransform().Find("Words"))
      words->GetSceneObject().GetComponent<RectTransform>()->SetAnchorsAndOffsets(
          {0, 0}, {1, 1}, {height * 1.35f, height * 0.1f}, {-(height * 1.55f + 40), -height * 0.1f});
    if (Transform* action = banner->GetTransform().Find("Action")) {
      auto* art = action->GetSceneObject().GetComponent<RectTransform>();
      art->SetSizeDelta({height * 1.45f, height * 0.52f});
      art->SetAnchoredPosition({-height * 0.12f, 0});
    }
    if (Text* t = _bannerHeadline.Get()) t->SetFontSize(static_cast<int>(height * 0.27f));
    if (Text* t = _bannerSlogan.Get()) t->SetFontSize(static_cast<int>(height * 0.17f));
    if (Text* t = _bannerAction.Get()) t->SetFontSize(static_cast<int>(height * 0.2f));
  }
  // Painting a poster is costly, so it happens only when the picture changes. The separate flag is
  // needed because the stored number starts at 0, and a first ad with picture 0 would otherwise
  // look already painted.
  if (!_bannerPainted || _bannerShown != view->picture) {
    _bannerShown = view->picture;
    _bannerPainted = true;
    LocalAdCreative creative = LocalAdCreative::ForPicture(view->picture);
    if (LocalAdPicture* p = _bannerPicture.Get())
      p->SetTexture(PaintPoster(view->picture, BANNER_WIDTH, BANNER_HEIGHT));
    if (Text* t = _bannerHeadline.Get()) {
      t->SetText(creative.advertiser);
      t->SetColor(creative.ink);
    }
    if (Text* t = _bannerSlogan.Get()) {
      t->SetText(creative.slogan);
      t->SetColor(creative.ink);
    }
    if (Text* t = _bannerAction.Get()) t->SetText(creative.action);
    if (Image* i = _bannerActionFace.Get()) i->SetColor(creative.accent);
  }
  // The strip shows the poster's middle band at the strip's own proportions.
  if (LocalAdPicture* p = _bannerPicture.Get()) {
    // Both lengths are in screen pixels, so the canvas scale plays no part. A strip of 1080 by 150
    // has aspect 7.2, wider than 6.4, and shows the middle 0.889 of the picture's height; one of
    // 1080 by 180 has aspect 6 and shows the left 0.9375 of its width.
    float aspect = std::max(static_cast<float>(Screen::Width()), 1.0f) / std::max(view->heightInPixels, 1.0f);
    float pictureAspect = static_cast<float>(BANNER_WIDTH) / static_cast<float>(BANNER_HEIGHT);
    if (aspect >= pictureAspect) {
      float v = pictureAspect / aspect;
      p->SetUvRect({0, 0.5f - v / 2, 1, v});
    } else {
      float u = aspect / pictureAspect;
      p->SetUvRect({0, 0, u, 1});  // the product's end stays
    }
  }
}

void LocalAdOverlay::ShowFullScreen(const LocalAdNetwork* network) {
  std::optional<LocalAdNetwork::FullScreenView> showing;
  if (network) showing = network->Showing();
  SetActive(_fullScreen, showing.has_value());
  if (!showing) return;
  const LocalAdNetwork::FullScreenView* view = &*showing;
  const bool rewarded = view->format == EAdFormat::Rewarded;
  if (!_fullScreenPainted || _fullScreenShown != view->picture) {
    _fullScreenShown = view->picture;
    _fullScreenPainted = true;
    LocalAdCreative creative = LocalAdCreative::ForPicture(view->picture);
    if (LocalAdPicture* p = _picture.Get()) p->SetTexture(PaintPoster(view->picture, POSTER_WIDTH, POSTER_HEIGHT));
    if (Text* t = _headline.Get()) t->SetText(creative.advertiser);
    if (Text* t = _slogan.Get()) t->SetText(creative.slogan);
    if (Text* t = _actionText.Get()) t->SetText(creative.action);
    if (Image* i = _actionFace.Get()) i->SetColor(creative.accent);
  }
  // Set outside the block above because it depends on the format, which can differ while the
  // picture stays the same. The text lies on a stretched child, so its parent is the yellow box,
  // and that box grows rightwards from its top-left pivot.
  if (Text* t = _badgeText.Get()) {
    t->SetText(rewarded ? "Rewarded ad" : "Ad");
    if (auto* badge = t->GetSceneObject().GetParent()->GetComponent<RectTransform>())
      badge->SetSizeDelta({rewarded ? 290.0f : 110.0f, 76.0f});
  }
  // The poster covers its rectangle; a video slowly moves into it.
  if (LocalAdPicture* p = _picture.Get()) {
    RectTransform* rt = p->GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{0, 0, 1, 1};
    // Crops instead of distorting: the longer side of the picture is cut to the rectangle's
    // aspect. A square rectangle (1.0 against 0.9) keeps the full width and 0.9 of the height. A
    // height of 0, as before any layout, counts as square.
    float aspect = r.height > 0 ? r.width / r.height : 1.0f;
    float pictureAspect = static_cast<float>(POSTER_WIDTH) / static_cast<float>(POSTER_HEIGHT);
    float uw = 1.0f, vh = 1.0f;
    if (aspect > pictureAspect)
      vh = pictureAspect / aspect;
    else
      uw = aspect / pictureAspect;
    float total = view->elapsed + view->countdown;
    // A smaller window into the texture looks like moving closer. It shrinks from 1 to 0.88 over a
    // rewarded ad, 0.94 at half time; other formats stay at 1.
    float zoom = rewarded && total > 0 ? 1.0f - 0.12f * std::min(view->elapsed / total, 1.0f) : 1.0f;
    uw *= zoom;
    vh *= zoom;
    // Sideways the window stays centred; vertically it closes in on the point at 45% of the
    // height. With vh at 0.88 it covers 0.054 to 0.934, so it never leaves the texture.
    p->SetUvRect({0.5f - uw / 2, 0.45f - vh * 0.45f, uw, vh});
  }
  // Rewarded: the countdown to the reward and its bar, the close button from the start.
  // Interstitial: the close button once it may be pressed, its wait counting down until then.
  SetActive(_progress, rewarded);
  // Seconds are rounded up, so 4.2 left reads 5 and 0 appears only at the end. Taking off a
  // thousandth first stops a rounding error such as 5.0004 from reading 6.
  if (Text* t = _timerText.Get()) {
    if (!rewarded)
      t->SetText("");
    else if (view->rewardEarned)
      t->SetText("Reward earned");
    else
      t->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(view->countdown - 1e-3f))) + " s");
  }
  if (Image* bar = _progressFill.Get()) {
    float total = view->elapsed + view->countdown;
    // With no time to measure against, the bar counts as full and the division by zero is avoided.
    bar->SetFillAmount(total > 0 ? std::min(view->elapsed / total, 1.0f) : 1.0f);
  }
  // Wraps the button's object in a Ref to suit the helper; a missing button gives an empty one,
  // which the helper ignores.
  SetActive(Ref<SceneObject>(_closeButton ? &_closeButton->GetSceneObject() : nullptr), view->canClose);
  SetActive(_waitCircle, !view->canClose);
  if (Text* t = _waitText.Get(); t && !view->canClose)
    t->SetText(std::to_string(static_cast<int>(std::ceil(view->countdown - 1e-3f))));
}

// The player's buttons, passed on to the back ends of the world.

void LocalAdOverlay::PressConsent() {
  if (LocalConsent* c = WorldConsent()) c->PressConsent();
  Refresh();
}
void LocalAdOverlay::PressDoNotConsent() {
  if (LocalConsent* c = WorldConsent()) c->PressDoNotConsent();
  Refresh();
}
void LocalAdOverlay::PressManageOptions() {
  if (LocalConsent* c = WorldConsent()) c->PressManageOptions();
  Refresh();
}
void LocalAdOverlay::PressConfirmOptions() {
  if (LocalConsent* c = WorldConsent()) c->PressConfirmOptions();
  Refresh();
}
// Needs no Refresh, as the toggle already shows the new value. The next ShowConsent copies back
// whatever the service then holds, so the service has the last word on both toggles.
void LocalAdOverlay::ChangeStoreInformation(bool on) {
  if (LocalConsent* c = WorldConsent()) c->SetStoreInformation(on);
}
void LocalAdOverlay::ChangePersonalisedAds(bool on) {
  if (LocalConsent* c = WorldConsent()) c->SetPersonalisedAds(on);
}
// Can be pressed only while ShowFullScreen keeps the close button active, that is, while the
// network's view says canClose.
void LocalAdOverlay::PressClose() {
  if (LocalAdNetwork* n = WorldNetwork()) n->Close();
  Refresh();
}

}  // namespace engine
