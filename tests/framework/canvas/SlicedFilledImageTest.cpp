/*
 * Checks the geometry that a partly filled sliced image builds, by reading its vertices rather
 * than pixels. The fixture puts one such image, 200 x 20 units, on a canvas and gives it a 40 x 20
 * sprite published under an asset path. The tests then change the fill or its direction, call
 * Rebuild and read the mesh. Rebuild has to run before the mesh is read, and its return value
 * tells whether a change was waiting.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/canvas/SlicedFilledImage.h"

namespace {

using framework::SlicedFilledImage;

class SlicedFilledImageTest : public ::testing::Test {
 protected:
  engine::World _world;

  void SetUp() override {
    engine::SceneManager::CreateScene("Ui");
    // A 40 x 20 bar with round ends of 10 pixels.
    engine::Sprite bar;
    bar.name = "bar";
    bar.rect = {0, 0, 40, 20};
    bar.border = {10, 0, 10, 0};
    engine::AssetCache::Provide<engine::SpriteAtlas>(
        "ui/sliced.json", engine::SpriteAtlas::Create(engine::Texture2D::Create(40, 20), {bar}));
    auto* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* o = engine::SceneObject::Create("Bar", &canvas->GetTransform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({200, 20});
    image = o->AddComponent<SlicedFilledImage>();
    image->SetSprite("ui/sliced.json#bar");
  }
  // The x extent of what is drawn.
  std::pair<float, float> Drawn() {
    // Rebuilds first, so that the extent belongs to the fill and direction set last. An empty mesh
    // gives {0, 0}.
    image->Rebuild();
    const auto& v = image->Mesh().Vertices();
    if (v.empty()) return {0, 0};
    float lo = v[0].position.x, hi = lo;
    for (const auto& p : v) {
      lo = std::min(lo, p.position.x);
      hi = std::max(hi, p.position.x);
    }
    return {lo, hi};
  }
  SlicedFilledImage* image = nullptr;
};

TEST_F(SlicedFilledImageTest, TheFillIsClampedANonFiniteOneIgnoredAndAnEqualValueRebuildsNothing) {
  constexpr float INF = std::numeric_limits<float>::infinity();
  // From a fill of 0.25: what each value leaves.
  const std::pair<float, float> cases[] = {
      {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.25f}, {INF, 0.25f}, {-INF, 0.25f}};
  // Each case goes back to a built 0.25, so the later Rebuild answers for the second setter call
  // alone: 1.5 is kept as 1 and rebuilds, NaN leaves 0.25 and does not.
  for (auto [set, kept] : cases) {
    SCOPED_TRACE(set);
    image->SetFillAmount(0.25f);
    image->Rebuild();
    image->SetFillAmount(set);
    EXPECT_EQ(image->GetFillAmount(), kept);
    EXPECT_EQ(image->Rebuild(), kept != 0.25f);
  }
  image->SetFillAmount(0.4f);
  EXPECT_TRUE(image->Rebuild());
  image->SetFillAmount(0.4f);
  EXPECT_FALSE(image->Rebuild());
}

// On 200 units a fill of 0.0005 would be 0.1 wide and gives no vertices, while 0.001 gives a strip
// of 0.2.
TEST_F(SlicedFilledImageTest, TinyFillsDrawNothingOrASliver) {
  image->SetFillAmount(0.0005f);
  image->Rebuild();
  EXPECT_TRUE(image->Mesh().Vertices().empty());
  image->SetFillAmount(0.001f);
  auto [lo, hi] = Drawn();
  EXPECT_NEAR(hi - lo, 0.2f, 1e-4f);
}

TEST_F(SlicedFilledImageTest, HalfFilledEndsOrStartsAtTheMiddleAndKeepsTheEnds) {
  image->SetFillAmount(0.5f);
  auto [lo, hi] = Drawn();
  EXPECT_FLOAT_EQ(lo, 0.0f);  // the pivot is at the left: the rectangle spans 0..200
  EXPECT_FLOAT_EQ(hi, 100.0f);
  image->SetFillDirection(SlicedFilledImage::EFillDirection::Left);
  std::tie(lo, hi) = Drawn();
  EXPECT_FLOAT_EQ(lo, 100.0f);
  EXPECT_FLOAT_EQ(hi, 200.0f);
  // The left end keeps its 10 units: the first slice ends at 10 whatever the fill.
  image->SetFillDirection(SlicedFilledImage::EFillDirection::Right);
  // A fill of 0.8 ends at 160, well past the left end, so a vertex at 10 marks the slice border
  // and not the end of the fill.
  image->SetFillAmount(0.8f);
  image->Rebuild();
  bool edgeAtTen = false;
  for (const auto& v : image->Mesh().Vertices()) edgeAtTen = edgeAtTen || std::abs(v.position.x - 10.0f) < 1e-4f;
  EXPECT_TRUE(edgeAtTen);
}

}  // namespace
