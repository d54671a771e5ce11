/*
 * Builds small element trees on the fixture's canvas, runs frames by hand and checks the resulting
 * rectangles, counters, meshes and line counts as numbers, with no pixels read back. A test
 * changes a component, calls Frame() so that layout and mesh building catch up, then reads the
 * result; the rectangle and fill setters are also checked without a frame in between. UiSystem's
 * statistics show how much work a frame did, and LogCapture shows what was reported.
 */
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SdfFont.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using testing_ui::UiTest;

class LayoutTest : public UiTest {};

// The panel hangs from the middle of the top edge: anchors and pivot are all at (0.5, 1), so the
// position -200 puts its top 200 units below the screen's. The child is stretched over the lower
// half of the panel and inset by its offsets, which gives 800 - 20 - 20 = 760 by 300 / 2 - 10 - 10
// = 130.
TEST_F(LayoutTest, TheSameScreenLaysOutInProportionAtTwoResolutions) {
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  SceneObject* panel = Element("Panel", {});
  auto* rt = panel->GetComponent<RectTransform>();
  rt->SetAnchorMin({0.5f, 1});
  rt->SetAnchorMax({0.5f, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetAnchoredPosition({0, -200});
  rt->SetSizeDelta({800, 300});
  SceneObject* stretched = Element("Stretched", {}, panel);
  auto* srt = stretched->GetComponent<RectTransform>();
  srt->SetAnchorsAndOffsets({0, 0}, {1, 0.5f}, {20, 10}, {-20, -10});

  // The rectangles are read after Frame(), so that they belong to the new screen size and not to
  // the previous one.
  auto measure = [&](int w, int h) {
    Screen::SetSize(w, h);
    Frame();
    return std::pair{rt->GetScreenRect(), srt->GetScreenRect()};
  };
  auto [small, smallChild] = measure(540, 960);
  auto [big, bigChild] = measure(1080, 1920);
  EXPECT_NEAR(small.x * 2, big.x, 0.01f);
  EXPECT_NEAR(small.y * 2, big.y, 0.01f);
  EXPECT_NEAR(small.width * 2, big.width, 0.01f);
  EXPECT_NEAR(smallChild.x * 2, bigChild.x, 0.01f);
  EXPECT_NEAR(smallChild.height * 2, bigChild.height, 0.01f);
  // At the reference size one unit is one pixel: 800 wide, 200 below the top.
  EXPECT_NEAR(big.width, 800, 0.01f);
  // Screen y grows upwards, so y + height is the top edge.
  EXPECT_NEAR(big.y + big.height, 1920 - 200, 0.01f);
  EXPECT_NEAR(bigChild.width, 760, 0.01f);
  EXPECT_NEAR(bigChild.height, 130, 0.01f);
  // A taller phone (1080 x 2400) matches halfway between width and height.
  Screen::SetSize(1080, 2400);
  Frame();
  // The width ratio is 1080 / 1080 = 1 and the height ratio 2400 / 1920 = 1.25. Halfway is their
  // geometric mean, sqrt(1.25) or about 1.118, not the average 1.125; the tolerance is tight
  // enough to tell the two apart.
  EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(2400.0f / 1920.0f), 1e-4f);
}

TEST_F(LayoutTest, OffsetsAndAnchoredPositionDescribeTheSameRectangle) {
  auto* rt = Element("E", {10, 20, 30, 40})->GetComponent<RectTransform>();
  rt->SetPivot({0.25f, 0.75f});
  Vector3 before = rt->GetLocalPosition();
  Vector2 min = rt->GetOffsetMin(), max = rt->GetOffsetMax();
  // Moving the lower-left offset 5 to the left must leave the opposite corner alone, so the width
  // grows from 30 to 35. Putting the offset back must restore size and position exactly.
  rt->SetOffsetMin(min + Vector2{-5, 0});
  EXPECT_EQ(rt->GetOffsetMax(), max);
  EXPECT_NEAR(rt->GetSize().x, 35, 1e-4f);
  rt->SetOffsetMin(min);
  EXPECT_EQ(rt->GetSizeDelta(), (Vector2{30, 40}));
  EXPECT_EQ(rt->GetLocalPosition(), before);
  rt->SetLocalPosition({100, 100, 0});
  EXPECT_EQ(rt->GetLocalPosition(), (Vector3{100, 100, 0}));
  auto corners = rt->GetWorldCorners();
  // The pivot sits at the local position, a quarter of the width from the left and a quarter of
  // the height from the top: the left edge is at 100 - 7.5 = 92.5 and the top at 100 + 10 = 110.
  EXPECT_NEAR(corners[0].x, 100 - 0.25f * 30, 1e-3f);
  EXPECT_NEAR(corners[2].y, 100 + 0.25f * 40, 1e-3f);
}

TEST_F(LayoutTest, AFrameWhereNothingChangedLaysOutAndBuildsNothing) {
  for (int i = 0; i < 10; ++i) Box("Box", {static_cast<float>(i * 10), 10, 8, 8}, Color::White());
  auto* text = Element("Label", {0, 100, 120, 40})->AddComponent<Text>();
  text->SetText("Score 120");
  Frame();
  Frame();
  // Taken by value after two frames that let the new elements settle, so that later frames cannot
  // alter the baseline.
  UiStats before = UiSystem::Stats();
  Frame();
  Frame();
  const UiStats& after = UiSystem::Stats();
  EXPECT_EQ(after.layouts, before.layouts);
  EXPECT_EQ(after.meshRebuilds, before.meshRebuilds);
  EXPECT_EQ(after.batchRebuilds, before.batchRebuilds);
  // The boxes share the white texture, the label the font atlas: two draws.
  EXPECT_EQ(after.drawCalls, 2);
  // A change rebuilds that one graphic and the batch.
  text->SetText("Score 130");
  Frame();
  EXPECT_EQ(UiSystem::Stats().meshRebuilds, before.meshRebuilds + 1);
  EXPECT_EQ(UiSystem::Stats().batchRebuilds, before.batchRebuilds + 1);
}

TEST_F(LayoutTest, ElementsSharingATextureBatchAcrossOtherTexturesWhenTheyDoNotOverlap) {
  // Box, label, box, label side by side: drawn as two runs, not four.
  for (int i = 0; i < 2; ++i) {
    // Boxes span x 0 to 50 and labels 60 to 120, so the second box can join the first one's run
    // without changing what covers what.
    Box("Box", {0, static_cast<float>(i * 50), 50, 40}, Color::White());
    Element("Label", {60, static_cast<float>(i * 50), 60, 40})->AddComponent<Text>()->SetText("A");
  }
  Frame();
  EXPECT_EQ(UiSystem::Stats().drawCalls, 2);
  // A box over a label must follow it: a third run.
  Box("Over", {60, 0, 60, 40}, Color::White());
  Frame();
  EXPECT_EQ(UiSystem::Stats().drawCalls, 3);
}

TEST_F(LayoutTest, AMissingSpriteDrawsAPlainQuadAndIsLoggedOncePerReference) {
  LogCapture log;
  Image* a = Box("A", {0, 0, 20, 20}, Color::Red());
  Image* b = Box("B", {30, 0, 20, 20}, Color::Red());
  a->SetSprite("ui/ui.json#no_such_sprite");
  b->SetSprite("ui/ui.json#no_such_sprite");
  Frame();
  a->SetFillAmount(0.5f);
  // Naming the same missing sprite again after another change must add no third error: the count
  // stays at one for A and one for B.
  a->SetSprite("ui/ui.json#no_such_sprite");
  Frame();
  ASSERT_EQ(log.Count(ELogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "Image on \"A\", field \"_sprite\""));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "Image on \"B\", field \"_sprite\""));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "no_such_sprite"));
  EXPECT_EQ(b->Mesh().Vertices().size(), 4u);
  EXPECT_EQ(b->MainTexture(), nullptr);
}

TEST_F(LayoutTest, AFillIsClampedAndANonFiniteOneLeavesItAsItWas) {
  Image* image = Box("Fill", {0, 0, 20, 20}, Color::White());
  image->SetImageType(Image::EType::Filled);
  constexpr float INF = std::numeric_limits<float>::infinity();
  const std::pair<float, float> cases[] = {
      {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.25f}, {INF, 0.25f}, {-INF, 0.25f}};
  for (auto [set, kept] : cases) {
    SCOPED_TRACE(set);
    // Restores the start value, since the case before may have left 0 or 1. An infinity is ignored
    // and not clamped, so 0.25 must survive it.
    image->SetFillAmount(0.25f);
    image->SetFillAmount(set);
    EXPECT_EQ(image->GetFillAmount(), kept);
  }
}

TEST_F(LayoutTest, BrokenUtf8ShowsTheReplacementCharacter) {
  const auto& font = SdfFont::Default();
  ASSERT_TRUE(font);
  auto* text = Element("Label", {0, 0, 120, 40})->AddComponent<Text>();
  // The literal is split because a hex escape takes as many hex digits as follow, and "B" would be
  // read as part of \xFF. The unfinished sequence E2 82 at the end counts as one bad character,
  // not two.
  text->SetText(
      "A\xFF"
      "B\xE2\x82");
  Frame();
  const auto& v = text->Mesh().Vertices();
  // At four vertices a glyph, A starts at 0, the first replacement at 4, B at 8 and the second
  // replacement at 12.
  ASSERT_EQ(v.size(), 16u);  // four glyphs
  const SdfFont::Glyph& replacement = font->Find(0xFFFD);
  const SdfFont::Glyph& a = font->Find(U'A');
  EXPECT_FLOAT_EQ(v[0].uv.x, a.u0);
  EXPECT_FLOAT_EQ(v[4].uv.x, replacement.u0);
  EXPECT_FLOAT_EQ(v[12].uv.x, replacement.u0);
  // Without this the checks above would also pass if the font lacked an A and gave the replacement
  // for it.
  EXPECT_NE(a.u0, replacement.u0);
}

TEST_F(LayoutTest, TextWrapsAtTheWidthAndBreaksAWordLongerThanALine) {
  auto* text = Element("Label", {0, 0, 100, 200})->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("one two three");
  Frame();
  int wide = text->LineCount();
  text->GetComponent<RectTransform>()->SetSizeDelta({50, 200});
  Frame();
  EXPECT_GT(text->LineCount(), wide);
  // One word with no space to break at, so further lines can come only from breaking inside it.
  text->SetText("abcdefghijklmnopqrstuvwxyz");
  Frame();
  EXPECT_GE(text->LineCount(), 3);
  text->SetHorizontalOverflow(Text::EHorizontalOverflow::Overflow);
  Frame();
  EXPECT_EQ(text->LineCount(), 1);
}

}  // namespace
