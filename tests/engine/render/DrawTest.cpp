// Pixels drawn by the OpenGL ES back end, offscreen.
#include <cmath>

#include "RenderFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ScreenPosition.h"
#include "engine/render/StandardShaderMode.h"
#include "engine/ui/Text.h"

using namespace engine;
using testing_render::GpuTest;
using testing_render::Near;

namespace {

TEST_F(GpuTest, ARedUnlitCubeRendersRedAtTheCentreUnlessItsLayerIsCulled) {
  Camera* camera = MakeCamera();
  MakeShape(EPrimitiveType::Cube, Unlit(Color::Red()), {}, 8);
  struct Case {
    int mask;
    Color32 center;
  };
  const Case cases[] = {{-1, {255, 0, 0}}, {~(1 << 8), {0, 0, 0}}, {1 << 8, {255, 0, 0}}, {1 << 0, {0, 0, 0}}};
  for (const Case& c : cases) {
    camera->SetCullingMask(c.mask);
    PlayerLoop::Step(0.016f);
    SCOPED_TRACE(c.mask);
    EXPECT_TRUE(Near(Center(), c.center));
    EXPECT_TRUE(Near(ScreenPixel(2, 2), {0, 0, 0}));  // background around it
    EXPECT_EQ(Graphics::LastFrameStats().culledRenderers, 0);
  }
  // Out of the view: culled by the frustum, not drawn.
  camera->GetTransform().SetPosition({0, 0, 5});
  camera->SetCullingMask(-1);
  PlayerLoop::Step(0.016f);
  EXPECT_EQ(Graphics::LastFrameStats().culledRenderers, 1);
  EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 0);
}

TEST_F(GpuTest, TransparentDrawsGoBackToFrontAndOpaqueOnesHideWhatIsBehind) {
  MakeCamera();
  // Half-transparent blue in front of half-transparent red, added far one last.
  MakeShape(EPrimitiveType::Quad, Unlit(Color(0, 0, 1, 0.5f), "Sprites/Default"), {0, 0, 0});
  MakeShape(EPrimitiveType::Quad, Unlit(Color(1, 0, 0, 0.5f), "Sprites/Default"), {0, 0, 1});
  PlayerLoop::Step(0.016f);
  // Red over black first, then blue over that: (0.25, 0, 0.5).
  EXPECT_TRUE(Near(Center(), {64, 0, 128}));

  // An opaque green quad between the camera and both: only green is seen.
  MakeShape(EPrimitiveType::Quad, Unlit(Color::Green()), {0, 0, -1});
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), {0, 255, 0}));
}

TEST_F(GpuTest, AStandardMaterialInFadeModeBlendsOverTheBackground) {
  MakeCamera({0, 0, -5}, Color::White());
  auto* lightObject = SceneObject::Create("Sun");
  lightObject->GetTransform().SetForward({0, 0, 1});
  lightObject->AddComponent<Light>()->SetShadows(ELightShadows::None);
  auto material = Material::Create("Standard");
  material->SetColor(Color(1, 0, 0, 0.5f));
  material->SetFloat("_Glossiness", 0.0f);
  MakeShape(EPrimitiveType::Cube, material);

  PlayerLoop::Step(0.016f);
  Color32 opaque = Center();
  EXPECT_GT(opaque.r, 100);
  EXPECT_LT(opaque.g, 40);

  StandardShaderMode::Apply(*material, StandardShaderMode::FADE);
  PlayerLoop::Step(0.016f);
  // Half the lit colour over white.
  Color32 expected(static_cast<std::uint8_t>((opaque.r + 255) / 2), static_cast<std::uint8_t>((opaque.g + 255) / 2),
                   static_cast<std::uint8_t>((opaque.b + 255) / 2));
  EXPECT_TRUE(Near(Center(), expected, 3));

  StandardShaderMode::Apply(*material, StandardShaderMode::OPAQUE);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), opaque, 1));
}

TEST_F(GpuTest, TheDirectionalLightCastsAShadowOnTheGround) {
  Camera* camera = MakeCamera({0, 6, -6});
  camera->GetTransform().LookAt({0, 0, 0});
  auto* sun = SceneObject::Create("Sun");
  sun->GetTransform().SetForward({0, -1, 0});  // straight down
  sun->AddComponent<Light>()->SetShadows(ELightShadows::Hard);
  MakeShape(EPrimitiveType::Plane, Material::Create("Standard"));
  MakeShape(EPrimitiveType::Cube, Material::Create("Standard"), {0, 1.5f, 0});

  PlayerLoop::Step(0.016f);
  // The ground just in front of the cube (its shadow is straight below it) against open ground.
  auto shadowed = ScreenPixel(camera->WorldToScreenPoint({0, 0, -0.3f}));
  Vector3 openAt = camera->WorldToScreenPoint({2.5f, 0, -0.3f});
  auto open = ScreenPixel(openAt);
  EXPECT_LT(shadowed.r + 40, open.r) << "shadowed " << int(shadowed.r) << ", open " << int(open.r);

  sun->GetComponent<Light>()->SetShadows(ELightShadows::None);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(camera->WorldToScreenPoint({0, 0, -0.3f})), open, 2));
}

TEST_F(GpuTest, ALineRendererDrawsItsPointsInLocalOrWorldSpace) {
  MakeCamera();
  auto* o = SceneObject::Create("Aim");
  o->GetTransform().SetPosition({-10, 0, 0});
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
  line->SetWidth(0.3f);
  line->SetColor(Color::Yellow());
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), Color32::From(Color::Yellow())));  // world space: the object's place does not matter

  line->SetUseWorldSpace(false);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), {0, 0, 0}));  // now around x = -10, out of view
  o->GetTransform().SetPosition({0, 0, 0});
  o->GetTransform().SetEulerAngles({0, 0, 90});  // the line turns upright
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), Color32::From(Color::Yellow())));
  EXPECT_TRUE(Near(ScreenPixel(testing_render::SCREEN_W / 2 + 15, testing_render::SCREEN_H / 2), {0, 0, 0}));
}

TEST_F(GpuTest, ATextWithAScreenPositionIsDrawnAsALabel) {
  MakeCamera();
  auto* o = SceneObject::Create("Label");
  auto* text = o->AddComponent<Text>();
  text->SetText("HIGH NOON");
  text->SetFontSize(24);
  auto* place = o->AddComponent<ScreenPosition>();
  place->SetAnchor({0.5f, 0.5f});
  auto lit = [] {
    int count = 0;
    auto pixels = ScreenCapture::CaptureScreenshotAsTexture()->RawPixels();
    for (const Color32& p : pixels) count += p.r > 128 ? 1 : 0;
    return count;
  };
  PlayerLoop::Step(0.016f);
  int drawn = lit();
  EXPECT_GT(drawn, 50);
  EXPECT_LT(drawn, testing_render::SCREEN_W * 30);  // glyphs, not a filled box

  text->SetEnabled(false);
  PlayerLoop::Step(0.016f);
  EXPECT_EQ(lit(), 0);
}

}  // namespace

namespace {

TEST_F(GpuTest, TheSkyFillsWhatNothingCoversAndFogHidesTheDistance) {
  Camera* camera = MakeCamera({0, 0, -5});
  camera->SetClearFlags(ECameraClearFlags::Skybox);
  auto* o = SceneObject::Create("Environment");
  auto* settings = o->AddComponent<RenderSettings>();
  RenderEnvironment& env = settings->Environment();
  env.skyColor = Color(0, 0, 1);
  env.fogColor = Color(1, 0.5f, 0);  // the horizon takes it too
  env.fog = true;
  env.fogMode = EFogMode::Linear;
  env.fogStartDistance = 10;
  env.fogEndDistance = 20;
  auto* near = MakeShape(EPrimitiveType::Cube, Unlit(Color::White()), {0, 0, 0});
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), {255, 255, 255}));  // 5 units away: before the fog starts
  // Looking level, the top of the view is sky blue; at and below the horizon it is the fog's colour.
  Color32 top = ScreenPixel(2, testing_render::SCREEN_H - 2), middle = ScreenPixel(2, testing_render::SCREEN_H / 2 - 3);
  EXPECT_GT(top.b, middle.b);
  EXPECT_LT(top.r, middle.r);
  EXPECT_TRUE(Near(middle, {255, 128, 0}, 3));

  near->GetTransform().SetPosition({0, 0, 25});  // 30 away: past the fog's end
  near->GetTransform().SetLocalScale({6, 6, 6});
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), {255, 128, 0}, 2));
}

}  // namespace

namespace {

// Each fog mode, and none, on the same lit quad from one frame to the next: the lit programs are
// chosen by the frame's fog, so a frame must never draw with the program of the one before.
TEST_F(GpuTest, EachFogModeFogsTheLitQuadByItsOwnCurveFrameAfterFrame) {
  MakeCamera({0, 0, -5});
  auto* settings = SceneObject::Create("Environment")->AddComponent<RenderSettings>();
  RenderEnvironment& env = settings->Environment();
  env.fogColor = Color(1, 0, 0);
  env.fogStartDistance = 0;
  env.fogEndDistance = 20;
  env.fogDensity = 0.05f;
  auto material = Material::Create("Standard");
  material->SetFloat("_Glossiness", 0.0f);
  MakeShape(EPrimitiveType::Quad, material, {0, 0, 5})->GetTransform().SetLocalScale({4, 4, 4});
  env.fog = false;
  PlayerLoop::Step(0.016f);
  const Color32 clear = Center();
  ASSERT_GT(clear.g, 20);  // the ambient light's grey, for the fog to show against
  struct Case {
    EFogMode mode;
    float visible;  // how much of the surface's colour shows 10 units away
  };
  for (Case c : {Case{EFogMode::Linear, 0.5f}, Case{EFogMode::ExponentialSquared, std::exp(-0.25f)},
                 Case{EFogMode::Exponential, std::exp(-0.5f)}, Case{EFogMode::Linear, 0.5f}}) {
    env.fog = true;
    env.fogMode = c.mode;
    PlayerLoop::Step(0.016f);
    auto mix = [&](std::uint8_t surface, float fog) {
      return static_cast<std::uint8_t>(std::lround(fog * 255.0f * (1.0f - c.visible) + surface * c.visible));
    };
    EXPECT_TRUE(Near(Center(), {mix(clear.r, 1.0f), mix(clear.g, 0.0f), mix(clear.b, 0.0f)}))
        << static_cast<int>(c.mode);
  }
  env.fog = false;
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), clear, 0));
}

}  // namespace
