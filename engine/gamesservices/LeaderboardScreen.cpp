/*
 * Builds the leaderboard as a tree of UI objects and takes it down again. Show closes the old
 * screen, makes the shared rounded sprite if needed, sorts the page, builds the tree inactive,
 * switches it on and then scrolls to the player's row. Node, Stretch, Fill and Label are the
 * building steps it strings together. The refs to root, list and content, with the highlighted
 * index, are the state the other methods read, and Close resets them.
 */
#include "engine/gamesservices/LeaderboardScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/AssetCache.h"
#include "engine/core/Color.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Its atlas, made in code and provided to the asset cache under a path no file has.
constexpr const char* ATLAS = "ui/gamesservices.json";
// The part after # has to match the sprite name set in RegisterAtlas, and the part before it has
// to match ATLAS.
constexpr const char* ROUND = "ui/gamesservices.json#round";
constexpr int ROUND_SIZE = 64;
constexpr float ROUND_RADIUS = 26.0f;

// The platform's look: a dark slate sheet, light text, the player's row in amber.
const Color BACKDROP = Color::FromRgb(0x05070C, 0.78f);
const Color SHEET = Color::FromRgb(0x1B2130);
const Color HEADER = Color::FromRgb(0x262E41);
const Color TITLE = Color::FromRgb(0xF4F6FA);
const Color MUTED = Color::FromRgb(0x8E97AB);
const Color ROW_EVEN = Color::FromRgb(0x222A3A);
const Color ROW_ODD = Color::FromRgb(0x1E2533);
const Color OWN_ROW = Color::FromRgb(0xF2B33D);
const Color OWN_TEXT = Color::FromRgb(0x1B2130);
const Color ROW_TEXT = Color::FromRgb(0xE4E8F0);
const Color CLOSE = Color::FromRgb(0x3C7BEA);
// Indexed by rank - 1, so the order is first, second, third place.
const Color MEDALS[] = {Color::FromRgb(0xF5C542), Color::FromRgb(0xC9D1DC), Color::FromRgb(0xD89255)};

// A white rounded square, sliced so that its corners keep their size: the sheet, rows and button.
void RegisterAtlas() {
  // One flag for the whole process: the pixels are drawn on the first Show and later calls return
  // at once.
  static bool done = false;
  if (done) return;
  done = true;
  auto texture = Texture2D::Create(ROUND_SIZE, ROUND_SIZE);
  std::vector<Color32> pixels(static_cast<std::size_t>(ROUND_SIZE) * ROUND_SIZE);
  // With these sizes half is 32 and inner is 6: a pixel within 6 of the centre on an axis adds no
  // distance on that axis, so only the corners are curved.
  const float half = ROUND_SIZE / 2.0f, inner = half - ROUND_RADIUS;
  for (int y = 0; y < ROUND_SIZE; ++y)
    for (int x = 0; x < ROUND_SIZE; ++x) {
      // Distance outside the rounded square, from the pixel's centre.
      float dx = std::max(std::abs(static_cast<float>(x) + 0.5f - half) - inner, 0.0f);
      float dy = std::max(std::abs(static_cast<float>(y) + 0.5f - half) - inner, 0.0f);
      float outside = std::sqrt(dx * dx + dy * dy) - ROUND_RADIUS;
      // Fades over one pixel along the edge. The corner pixel (0,0) has dx = dy = 25.5, about 36.1
      // from the inner square and so 10.1 outside: alpha 0. In the middle of the left side the
      // distance is 25.5, which is 0.5 inside: alpha 1.
      float alpha = std::clamp(0.5f - outside, 0.0f, 1.0f);
      pixels[static_cast<std::size_t>(y) * ROUND_SIZE + x] = Color32::From(Color(1, 1, 1, alpha));
    }
  texture->SetPixels32(pixels);
  texture->Apply();
  Sprite round;
  round.name = "round";
  round.texture = texture;
  round.rect = Rect(0, 0, ROUND_SIZE, ROUND_SIZE);
  // Two pixels more than the radius, so the whole curve and its soft edge lie in the fixed
  // corners. 28 on both sides leaves 8 of the 64 pixels to stretch.
  const float border = ROUND_RADIUS + 2.0f;
  round.border = Vector4(border, border, border, border);
  SpriteAtlas::Register();
  AssetCache::Provide<SpriteAtlas>(ATLAS, SpriteAtlas::Create(texture, {round}));
}

// Anchors are fractions of the parent, and size is added to the span between them. With anchors 0
// to 1 a size of -80 makes the node 80 units narrower than its parent; with equal anchors the size
// is the node's own. The anchors, pivot and position together say which edge the node hangs from.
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

// The inset is taken from both sides, hence the factor 2: an inset of 44 makes the node 88 units
// smaller each way and leaves 44 at every edge.
SceneObject* Stretch(const char* name, SceneObject* parent, float inset = 0.0f) {
  return Node(name, parent, {0, 0}, {1, 1}, {}, {-2 * inset, -2 * inset});
}

// The corner multiplier counts for rounded fills alone. With raycast false the image is drawn but
// is no target for touches, which suits decoration lying on a face that already takes them.
Image* Fill(SceneObject* o, Color color, bool rounded, bool raycast = true, float corner = 1.0f) {
  auto* image = o->AddComponent<Image>();
  if (rounded) {
    image->SetSprite(ROUND);
    image->SetImageType(Image::EType::Sliced);
    image->SetPixelsPerUnitMultiplier(corner);
  }
  image->SetColor(color);
  image->SetRaycastTarget(raycast);
  return image;
}

Text* Label(SceneObject* o, std::string text, int size, Color color, Text::EAnchor align) {
  auto* t = o->AddComponent<Text>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  t->SetVerticalOverflow(Text::EVerticalOverflow::Truncate);
  return t;
}

}  // namespace

LeaderboardScreen::~LeaderboardScreen() {
  // A world going down destroys the screen with its scenes.
  if (!World::Current().IsTearingDown()) Close();
}

bool LeaderboardScreen::IsOpen() const { return _root.Get() != nullptr; }
SceneObject* LeaderboardScreen::Root() const { return _root.Get(); }
ScrollRect* LeaderboardScreen::List() const { return _list.Get(); }

// Walks from the right end in steps of three and stops before a comma could land at the front or
// right after a minus sign. "1234567" gets a comma at 4, then at 1, and becomes "1,234,567";
// "-123456" gets one at 4 and stops, because 4 is not above start + 3.
std::string LeaderboardScreen::FormatScore(std::int64_t score) {
  std::string digits = fmt::format("{}", score);
  std::size_t start = digits[0] == '-' ? 1 : 0;
  for (std::size_t i = digits.size(); i > start + 3;) {
    i -= 3;
    digits.insert(i, ",");
  }
  return digits;
}

// May be called when nothing is shown: Show and the destructor both do so without asking first.
void LeaderboardScreen::Close() {
  if (SceneObject* root = _root.Get()) DestroyImmediate(root);
  _root = {};
  _list = {};
  _content = {};
  _highlighted = -1;
}

// Finds the row by the name Show gave it, so the two formats have to stay the same. An index past
// the end finds no such child and gives nullptr.
SceneObject* LeaderboardScreen::Row(int index) const {
  SceneObject* content = _content.Get();
  if (!content || index < 0) return nullptr;
  Transform* child = content->GetTransform().Find(fmt::format("Row{}", index));
  return child ? &child->GetSceneObject() : nullptr;
}

void LeaderboardScreen::Show(const std::string& boardId, std::vector<LeaderboardScore> page,
                             const std::string& playerId) {
  Close();
  RegisterAtlas();
  // Row indices, HighlightedRow included, count in this order and not in the caller's. Entries of
  // equal rank keep the order they came in.
  std::stable_sort(page.begin(), page.end(),
                   [](const LeaderboardScore& a, const LeaderboardScore& b) { return a.rank < b.rank; });

  // Built inactive, so nothing runs before the screen is whole.
  SceneObject* root = SceneObject::Create(OBJECT_NAME, SceneManager::KeepAliveScene());
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->SetSortOrder(SORT_ORDER);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  if (!EventSystem::Current()) root->AddComponent<EventSystem>();

  // Over the whole screen, under the notch too: every touch ends here or on the sheet.
  Fill(Node("Backdrop", root, {0, 0}, {1, 1}, {}, {400, 400}), BACKDROP, false);
  SceneObject* safe = Stretch("SafeArea", root);
  safe->AddComponent<SafeArea>();
  SceneObject* sheet = Stretch("Sheet", safe, 44.0f);
  Fill(sheet, SHEET, true, true, 0.55f);

  SceneObject* header = Node("Header", sheet, {0, 1}, {1, 1}, {0, 0}, {0, 250}, {0.5f, 1});
  Fill(header, HEADER, true, false, 0.55f);
  // Square lower corners where the header meets the column heads.
  Fill(Node("Base", header, {0, 0}, {1, 0}, {0, 0}, {0, 60}, {0.5f, 0}), HEADER, false, false);
  Label(Node("Title", header, {0, 0}, {1, 1}, {0, 34}, {-80, -60}), "LEADERBOARD", 76, TITLE,
        Text::EAnchor::MiddleCenter);
  Label(Node("Board", header, {0, 0}, {1, 0}, {0, 30}, {-80, 60}, {0.5f, 0}), boardId.empty() ? "ALL PLAYERS" : boardId,
        36, MUTED, Text::EAnchor::MiddleCenter);

  // Covers the band from 262 to 332 units below the sheet's top. The list starts at 341, so moving
  // or growing this row means changing the list's offsets too.
  SceneObject* columns = Node("Columns", sheet, {0, 1}, {1, 1}, {0, -262}, {-72, 70}, {0.5f, 1});
  Label(Node("Rank", columns, {0, 0}, {0, 1}, {20, 0}, {150, 0}, {0, 0.5f}), "RANK", 34, MUTED,
        Text::EAnchor::MiddleLeft);
  Label(Node("Player", columns, {0, 0}, {1, 1}, {190, 0}, {-430, 0}, {0, 0.5f}), "PLAYER", 34, MUTED,
        Text::EAnchor::MiddleLeft);
  Label(Node("Score", columns, {1, 0}, {1, 1}, {-20, 0}, {260, 0}, {1, 0.5f}), "SCORE", 34, MUTED,
        Text::EAnchor::MiddleRight);

  // The list between the column heads and the close button, clipped to its rectangle.
  SceneObject* list = Node("List", sheet, {0, 0}, {1, 1}, {0, -50}, {-72, -(342 + 240)});
  Fill(list, Color(1, 1, 1, 0), false);  // takes drags between and below the rows
  list->AddComponent<RectMask>();
  // As tall as its rows together, 20 entries giving 2640 units, and pinned to the top of the list,
  // so a short page sits at the top and not in the middle.
  SceneObject* content = Node("Content", list, {0, 1}, {1, 1}, {0, 0}, {0, ROW_HEIGHT * page.size()}, {0.5f, 1});
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetContent(content->GetComponent<RectTransform>());
  scroll->SetMovementType(ScrollRect::EMovementType::Elastic);

  _highlighted = -1;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const LeaderboardScore& entry = page[i];
    // An empty player id matches no entry, so an entry with an empty user id is not taken for the
    // player's own.
    const bool own = !playerId.empty() && entry.userId == playerId;
    // Keeps the first match, should the player appear twice on the page.
    if (own && _highlighted < 0) _highlighted = static_cast<int>(i);
    SceneObject* row = Node(fmt::format("Row{}", i).c_str(), content, {0, 1}, {1, 1},
                            {0, -ROW_HEIGHT * static_cast<float>(i)}, {0, ROW_HEIGHT}, {0.5f, 1});
    SceneObject* face = Stretch("Face", row, 6.0f);
    Fill(face, own ? OWN_ROW : (i % 2 ? ROW_ODD : ROW_EVEN), true, true, 1.4f);
    Color text = own ? OWN_TEXT : ROW_TEXT;
    // The range check guards the index into MEDALS. Other ranks are muted, and a rank of 0 or less
    // is shown as "-" below.
    Color rankColor = own ? OWN_TEXT : (entry.rank >= 1 && entry.rank <= 3 ? MEDALS[entry.rank - 1] : MUTED);
    Label(Node("Rank", face, {0, 0}, {0, 1}, {20, 0}, {150, 0}, {0, 0.5f}),
          entry.rank > 0 ? fmt::format("#{}", entry.rank) : "-", 50, rankColor, Text::EAnchor::MiddleLeft);
    // Falls back to the id, so an entry without a name still says whose it is.
    std::string name = entry.userName.empty() ? entry.userId : entry.userName;
    Text* nameText = Label(Node("Name", face, {0, 0}, {1, 1}, {190, 0}, {-480, -20}, {0, 0.5f}),
                           own ? name + "  (YOU)" : name, 46, text, Text::EAnchor::MiddleLeft);
    nameText->SetHorizontalOverflow(Text::EHorizontalOverflow::Wrap);
    Label(Node("Score", face, {1, 0}, {1, 1}, {-20, 0}, {280, 0}, {1, 0.5f}), FormatScore(entry.value), 50, text,
          Text::EAnchor::MiddleRight);
  }
  if (page.empty())
    Label(Node("Empty", list, {0, 1}, {1, 1}, {0, -40}, {0, 120}, {0.5f, 1}), "NO SCORES YET", 46, MUTED,
          Text::EAnchor::MiddleCenter);

  SceneObject* close = Node("CloseButton", sheet, {0.5f, 0}, {0.5f, 0}, {0, 60}, {520, 150}, {0.5f, 0});
  Image* closeFace = Fill(close, CLOSE, true, true, 0.8f);
  auto* button = close->AddComponent<Button>();
  button->SetTargetGraphic(closeFace);
  Label(Stretch("Label", close), "CLOSE", 56, TITLE, Text::EAnchor::MiddleCenter);
  // The handler holds a bare pointer to this object. Outside a world's teardown the destructor
  // closes the screen, so the button goes before the object it points to.
  button->OnClick().Add([this] { Close(); });

  root->SetActive(true);
  _root = Ref<SceneObject>(root);
  _list = Ref<ScrollRect>(scroll);
  _content = Ref<SceneObject>(content);

  // The player's row in view: near the middle of the list, within its ends.
  if (_highlighted >= 0) {
    // The layout has to be brought up to date first, because the list's height read below depends
    // on the canvas scale and the safe area.
    root->GetComponent<Canvas>()->Refresh();
    scroll->SetNormalizedPosition({0, 1});
    auto* listRect = list->GetComponent<RectTransform>();
    const float view = listRect->GetRect().height, total = ROW_HEIGHT * static_cast<float>(page.size());
    // When all rows fit there is nothing to scroll, and total - view, the divisor below, would be
    // zero or negative.
    if (total > view) {
      // Puts the middle of the row at the middle of the view. For row 10 of 20 in a view of 1200,
      // top is 132 * 10.5 - 600 = 786, within the limits 0 and 1440. For row 0 it is -534 and is
      // clamped to 0.
      float top = ROW_HEIGHT * (static_cast<float>(_highlighted) + 0.5f) - view / 2;
      top = std::clamp(top, 0.0f, total - view);
      // Position 1 is the top of the list and 0 its end, so the offset is turned round: 786 of
      // 1440 gives about 0.45.
      scroll->SetNormalizedPosition({0, 1.0f - top / (total - view)});
    }
  }
}

}  // namespace engine
