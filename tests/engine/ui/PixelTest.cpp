/*
 * Renders the canvas through the real graphics device into an offscreen target and checks the
 * colours of single pixels. The fixture starts graphics at a fixed small size, and a test then
 * places elements, calls Frame() and samples points well inside or outside the expected shape.
 * Element rectangles and sampled pixels share one coordinate system, with y growing upwards. On a
 * machine without an OpenGL ES 3 context the tests are skipped, not failed.
 */
#include <memory>
#include <string>

#include "engine/core/Lifecycle.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using testing_ui::UiTest;

// The canvas drawn offscreen over a black screen of 120 x 160, one unit per pixel.
class PixelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterRenderTypes();
    GraphicsSettings settings;
    settings.mode = EGraphicsMode::Offscreen;
    settings.window.width = 120;
    settings.window.height = 160;
    // Without multisampling, shape edges are not averaged with the background, so samples near an
    // edge keep a plain colour.
    settings.window.msaaSamples = 0;
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test reaches the
    // device when it failed to start.
    if (!Graphics::Start(settings)) GTEST_SKIP() << "no OpenGL ES 3 context: " << Graphics::LastError();
    Screen::SetSize(120, 160);
  }
  static Color32 Pixel(int x, int y) {
    Color32 p;
    auto& device = Graphics::Device();
    device.SetRenderTarget(0);
    device.ReadPixels(x, y, 1, 1, &p);
    return p;
  }
  // Red alone is enough for white on black. Values from 40 to 200 are neither lit nor dark, so a
  // half-blended pixel fails both checks.
  static bool Lit(int x, int y) { return Pixel(x, y).r > 200; }
  static bool Dark(int x, int y) { return Pixel(x, y).r < 40; }
};

TEST_F(PixelTest, AnImageFilledToHalfCoversTheHalfOnItsFillsStartSide) {
  using M = Image::EFillMethod;
  struct Case {
    const char* name;
    M method;
    // What the number means depends on the method: 0 is the left for Horizontal but the bottom for
    // Vertical and Radial360, and 1 is the left for Radial180.
    int origin;
    bool clockwise;
    // One point that must be filled and one that must stay empty. The image's centre is (60, 80),
    // so a fill from the left ends at x = 60, with 30 inside and 90 outside. A clockwise quarter
    // sweep about the bottom-left corner starts along the left edge, so (25, 130) is reached in
    // its first half and (95, 25) is not.
    int inX, inY, outX, outY;
  } cases[] = {
      {"horizontal from the left", M::Horizontal, 0, true, 30, 80, 90, 80},
      {"horizontal from the right", M::Horizontal, 1, true, 90, 80, 30, 80},
      {"vertical from the bottom", M::Vertical, 0, true, 60, 30, 60, 130},
      {"vertical from the top", M::Vertical, 1, true, 60, 130, 60, 30},
      {"radial 90 at the bottom-left, clockwise", M::Radial90, 0, true, 25, 130, 95, 25},
      {"radial 90 at the bottom-left, counter-clockwise", M::Radial90, 0, false, 95, 25, 25, 130},
      {"radial 180 at the bottom, clockwise", M::Radial180, 0, true, 30, 60, 90, 60},
      {"radial 180 at the left, clockwise", M::Radial180, 1, true, 60, 130, 60, 30},
      {"radial 360 from the bottom, clockwise", M::Radial360, 0, true, 30, 80, 90, 80},
      {"radial 360 from the bottom, counter-clockwise", M::Radial360, 0, false, 90, 80, 30, 80},
      {"radial 360 from the top, clockwise", M::Radial360, 2, true, 90, 80, 30, 80},
  };
  // The image covers (20, 20) to (100, 140).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = Box("Fill", {20, 20, 80, 120}, Color::White());
    image->SetImageType(Image::EType::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(0.5f);
    Frame();
    EXPECT_TRUE(Lit(c.inX, c.inY));
    EXPECT_TRUE(Dark(c.outX, c.outY));
    // The image has to go before the next case, or its lit half would still show where that case
    // expects black.
    DestroyImmediate(&image->GetSceneObject());
  }
}

TEST_F(PixelTest, ASlicedImageKeepsItsCornersWhenResized) {
  // 32 x 32: an 8-pixel red frame around a green centre, borders of 8.
  auto texture = Texture2D::Create(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      texture->SetPixel(x, y, (x < 8 || y < 8 || x >= 24 || y >= 24) ? Color::Red() : Color::Green());
  // Point sampling keeps red and green from mixing along the border when the centre is stretched.
  texture->SetFilterMode(EFilterMode::Point);
  texture->Apply(false);
  Sprite frame;
  frame.name = "frame";
  frame.rect = {0, 0, 32, 32};
  frame.border = {8, 8, 8, 8};
  // Puts the atlas into the cache under a made-up path, so the "#frame" reference below resolves
  // without a file.
  AssetCache::Provide<SpriteAtlas>("ui/test.json", SpriteAtlas::Create(texture, {frame}));

  Image* image = Box("Sliced", {10, 10, 40, 40}, Color::White());
  image->SetSprite("ui/test.json#frame");
  image->SetImageType(Image::EType::Sliced);
  // The last size is 24 wide, which leaves just 8 pixels of centre between the two borders.
  for (Vector2 size : {Vector2{40, 40}, Vector2{100, 60}, Vector2{24, 130}}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    image->GetComponent<RectTransform>()->SetSizeDelta(size);
    Frame();
    // The element grows right and up from (10, 10). The last column is x1 - 1, so x1 - 7 mirrors
    // 10 + 6: both are the seventh pixel in from their edge.
    int x1 = 10 + static_cast<int>(size.x), y1 = 10 + static_cast<int>(size.y);
    // The frame is 8 pixels wide at every corner; just inside it the centre begins.
    for (auto [x, y] :
         {std::pair{10 + 6, 10 + 6}, std::pair{x1 - 7, 10 + 6}, std::pair{10 + 6, y1 - 7}, std::pair{x1 - 7, y1 - 7}}) {
      Color32 p = Pixel(x, y);
      EXPECT_GT(p.r, 200) << x << ", " << y;
      EXPECT_LT(p.g, 40) << x << ", " << y;
    }
    // The tenth pixel in, just past the 8-pixel border. Plain stretching would fail here at all
    // three sizes: at 40 x 40 the frame would be 8 * 40 / 32 = 10 pixels wide and this pixel still
    // red.
    Color32 inside = Pixel(10 + 9, 10 + 9);
    EXPECT_LT(inside.r, 40);
    EXPECT_GT(inside.g, 200);
  }
}

TEST_F(PixelTest, ACanvasGroupAtHalfAlphaBlendsItsGraphics) {
  SceneObject* group = Element("Group", {0, 0, 120, 160});
  group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Box("White", {20, 20, 40, 40}, Color::White(), group);
  Box("Opaque", {70, 20, 40, 40}, Color::White());
  Frame();
  Color32 half = Pixel(40, 40), full = Pixel(90, 40);
  // White at alpha 0.5 over black gives 255 / 2, about 128. The box outside the group must stay at
  // exactly 255.
  EXPECT_NEAR(half.r, 128, 3);
  EXPECT_NEAR(half.g, 128, 3);
  EXPECT_EQ(full.r, 255);
  // Nested groups multiply.
  auto* inner = Element("Inner", {0, 0, 120, 160}, group);
  inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Box("Quarter", {20, 80, 40, 40}, Color::White(), inner);
  Frame();
  // 0.5 * 0.5 * 255 is about 64; if the inner alpha replaced the outer one it would be 128.
  EXPECT_NEAR(Pixel(40, 100).r, 64, 3);
}

TEST_F(PixelTest, TextIsDrawnWithItsOutline) {
  auto* text = Element("Label", {0, 40, 120, 80})->AddComponent<Text>();
  text->SetText("I");
  text->SetFontSize(80);
  text->SetAlignment(Text::EAnchor::MiddleCenter);
  text->SetColor(Color::White());
  text->SetOutline(Color::Red(), 4);
  Frame();
  // The stem is white in the middle and red at its edge.
  Color32 middle = Pixel(60, 80);
  // Green tells the two colours apart, since both white and the red outline are high in red.
  EXPECT_GT(middle.g, 200);
  bool red = false;
  // Walks from the left towards the stem until it meets the outline, so the test does not depend
  // on the exact stem width of the face.
  for (int x = 40; x < 60 && !red; ++x) {
    Color32 p = Pixel(x, 80);
    red = p.r > 200 && p.g < 60;
  }
  EXPECT_TRUE(red);
}

}  // namespace
