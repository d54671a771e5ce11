/*
 * Shared base for tests that draw with a real OpenGL ES context and read pixels back. SetUp starts
 * offscreen graphics and makes a scene; the static helpers then fill it with a camera and shapes,
 * and a test steps the player loop to draw. ScreenPixel and Center read the finished frame, so
 * they mean something only after a step. Near compares the result with some slack for rounding.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

namespace testing_render {

// Small, so frames are cheap, and unequal, so swapped width and height would show. The centre
// pixel is (60, 80).
inline constexpr int SCREEN_W = 120;
inline constexpr int SCREEN_H = 160;

// A fresh world with a scene over an offscreen OpenGL ES context. Tests skip when no context can be
// made.
class GpuTest : public ::testing::Test {
 protected:
  engine::World _world;

  void SetUp() override {
    engine::RegisterRenderTypes();
    engine::GraphicsSettings settings;
    settings.mode = engine::EGraphicsMode::Offscreen;
    settings.window.width = SCREEN_W;
    settings.window.height = SCREEN_H;
    // Without multisampling a pixel holds one sample, not a blend of several along an edge.
    settings.window.msaaSamples = 0;
    // GTEST_SKIP returns from SetUp and the test body does not run, so scene staying null does no
    // harm.
    if (!engine::Graphics::Start(settings)) GTEST_SKIP() << "no OpenGL ES 3 context: " << engine::Graphics::LastError();
    scene = &engine::SceneManager::CreateScene("Test");
  }

  // A camera at `position` looking along +z with a solid background.
  static engine::Camera* MakeCamera(engine::Vector3 position = {0, 0, -5},
                                    engine::Color background = engine::Color::Black()) {
    auto* o = engine::SceneObject::Create("Camera");
    o->SetTag(engine::Camera::MAIN_CAMERA_TAG);
    o->GetTransform().SetPosition(position);
    auto* c = o->AddComponent<engine::Camera>();
    c->SetClearFlags(engine::ECameraClearFlags::SolidColor);
    c->SetBackgroundColor(background);
    return c;
  }
  // The mesh is shared between all shapes of a type, so changing it would affect the others. The
  // object takes its type's name, and layer matters only against the camera's culling mask.
  static engine::MeshRenderer* MakeShape(engine::EPrimitiveType type, std::shared_ptr<engine::Material> material,
                                         engine::Vector3 position = {}, int layer = 0) {
    auto* o = engine::SceneObject::Create(std::string(engine::PrimitiveMeshes::Name(type)));
    o->SetLayer(layer);
    o->GetTransform().SetPosition(position);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::PrimitiveMeshes::Shared(type));
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }
  // The default shader is opaque; for a colour with alpha to blend, pass a transparent one such as
  // "Sprites/Default".
  static std::shared_ptr<engine::Material> Unlit(engine::Color c, const char* shader = "Unlit/Color") {
    auto m = engine::Material::Create(shader);
    m->SetColor(c);
    return m;
  }
  // One screen pixel of the frame just drawn.
  static engine::Color32 ScreenPixel(int x, int y) {
    engine::Color32 p;
    auto& device = engine::Graphics::Device();
    // Target 0 is the screen. Without this the read could come from a render texture bound
    // earlier. The screen stays bound afterwards.
    device.SetRenderTarget(0);
    device.ReadPixels(x, y, 1, 1, &p);
    return p;
  }
  // Takes the result of WorldToScreenPoint: fractions are cut off, so 60.9 reads column 60, and z
  // is ignored.
  static engine::Color32 ScreenPixel(engine::Vector3 screenPoint) {
    return ScreenPixel(static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y));
  }
  static engine::Color32 Center() { return ScreenPixel(SCREEN_W / 2, SCREEN_H / 2); }

  engine::Scene* scene = nullptr;
};

// Alpha is not compared. The tolerance is inclusive and per channel: with 2, an expected 128
// accepts 126 to 130.
inline ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected, int tolerance = 2) {
  // Taking the channels as int lets the difference go negative instead of wrapping round.
  auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ") is not (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

}  // namespace testing_render
