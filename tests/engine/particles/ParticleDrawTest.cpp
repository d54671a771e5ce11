/*
 * Renders a particle effect in front of a large quad and reads pixels back to check how it blends.
 * Each test registers the particle types, sets up a camera and background, adds an effect through
 * Blob and steps the player loop, after which the centre pixel or the device's counters are read.
 */
#include <gtest/gtest.h>

#include "engine/particles/ParticleEffectFile.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using testing_render::GpuTest;

namespace {

class ParticleDrawTest : public GpuTest {
 protected:
  // One big still particle at `at`, blended as asked.
  static ParticleSystem* Blob(Vector3 at, Color color, EParticleBlendMode blend) {
    auto* o = SceneObject::Create("Blob");
    o->GetTransform().SetPosition(at);
    auto* ps = o->AddComponent<ParticleSystem>();
    // With automatic play off, the particles on screen are exactly those emitted by hand, which
    // the count of 41 below relies on.
    ps->Main().playOnCreate = false;
    ps->Main().startSpeed = 0.0f;
    ps->Main().startSize = 3.0f;
    // Far longer than the single 1/60 s step, so the particle cannot expire before it is drawn.
    ps->Main().startLifetime = 60.0f;
    ps->Main().startColor = color;
    ps->Shape().shapeType = EParticleShapeType::Point;
    ps->RendererModule().blendMode = blend;
    ps->Emit(1);
    return ps;
  }
};

TEST_F(ParticleDrawTest, AnAdditiveEffectBrightensWhatIsBehindIt) {
  RegisterParticleTypes();
  MakeCamera();
  MakeShape(EPrimitiveType::Quad, Unlit(Color(0.3f, 0.3f, 0.3f, 1)), {0, 0, 2})
      ->GetTransform()
      .SetLocalScale({20, 20, 1});
  PlayerLoop::Step(1.0f / 60.0f);
  Color32 before = Center();
  // 0.3 x 255 is 76.5, hence 77.
  ASSERT_TRUE(testing_render::Near(before, Color32(77, 77, 77), 3));

  Blob({0, 0, 0}, Color(0.6f, 0.3f, 0.1f, 1), EParticleBlendMode::Additive);
  PlayerLoop::Step(1.0f / 60.0f);
  Color32 after = Center();
  // Full additive red would add 0.6 x 255 = 153; the lower bound leaves room for the dot's
  // falloff.
  EXPECT_GT(after.r, before.r + 100);
  EXPECT_GT(after.g, before.g + 40);
  EXPECT_GE(after.b, before.b);
  // Outside the particle's round dot the background is untouched.
  EXPECT_TRUE(testing_render::Near(ScreenPixel(2, 2), before, 2));
}

TEST_F(ParticleDrawTest, AnAlphaEffectCoversWhatIsBehindItAndDrawsInOneCall) {
  RegisterParticleTypes();
  MakeCamera();
  MakeShape(EPrimitiveType::Quad, Unlit(Color::White()), {0, 0, 2})->GetTransform().SetLocalScale({20, 20, 1});
  ParticleSystem* ps = Blob({0, 0, 0}, Color(0, 0, 0, 1), EParticleBlendMode::Alpha);
  ps->Emit(40);
  PlayerLoop::Step(1.0f / 60.0f);
  Color32 c = Center();
  EXPECT_LT(c.r, 60);  // dark dots over white
  const RenderStats& stats = Graphics::Device().Stats();
  EXPECT_EQ(stats.drawCalls, 2);  // the quad and all 41 particles
}

}  // namespace
