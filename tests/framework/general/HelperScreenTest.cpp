/*
 * Sets a screen size and dpi, then checks the aspect ratio, the physical size in inches and the
 * tablet decision derived from them. The last test carries that decision to a component that
 * switches off its own object. Screen values must be set before the component is added, because it
 * decides once, at its creation step.
 */
#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "framework/general/DisableOnTablet.h"
#include "framework/general/HelperScreen.h"

using engine::Screen;
using engine::Vector2Int;
using framework::HelperScreen;

namespace {

class HelperScreenTest : public ::testing::Test {
 protected:
  engine::World _world;
};

TEST_F(HelperScreenTest, ScreenShapesSizesAndTablets) {
  struct Case {
    int width, height;
    float dpi;
    float ratio;
    Vector2Int aspect;
    bool tablet;
  };
  // Size alone does not make a tablet: 2400 x 1080 at 100 dpi measures about 26 inches across, but
  // its ratio of 2.22 is too long. Nor do size and shape together: 799 x 600 at 50 dpi is about 20
  // inches with ratio 1.33 and is still refused. Portrait gives the same ratio as landscape.
  const Case cases[] = {
      {1920, 1080, 440, 16.0f / 9.0f, {16, 9}, false},
      {1080, 1920, 440, 16.0f / 9.0f, {16, 9}, false},
      {2560, 1600, 300, 1.6f, {16, 10}, true},
      {1280, 800, 160, 1.6f, {16, 10}, true},
      {1280, 720, 320, 16.0f / 9.0f, {16, 9}, false},
      {2400, 1080, 100, 2400.0f / 1080.0f, {2, 1}, false},
      {2400, 1080, 400, 2400.0f / 1080.0f, {2, 1}, false},
      {1280, 768, 160, 1280.0f / 768.0f, {5, 3}, true},
      {960, 640, 100, 1.5f, {3, 2}, true},
      {2048, 1536, 264, 4.0f / 3.0f, {4, 3}, true},
      {799, 600, 50, 799.0f / 600.0f, {4, 3}, false},
      {1000, 1000, 1000, 1.0f, {4, 3}, false},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    Screen::SetDpi(c.dpi);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.dpi);
    EXPECT_FLOAT_EQ(HelperScreen::GetAspectRatio(), c.ratio);
    EXPECT_EQ(HelperScreen::GetAspectVector2(), c.aspect);
    EXPECT_EQ(HelperScreen::IsTablet(), c.tablet);
    EXPECT_FALSE(HelperScreen::IsIpad());
  }
}

TEST_F(HelperScreenTest, PhysicalSizeIsInInches) {
  Screen::SetSize(1280, 800);
  Screen::SetDpi(160);
  EXPECT_FLOAT_EQ(HelperScreen::GetPhysicalWidth(), 8.0f);
  EXPECT_FLOAT_EQ(HelperScreen::GetPhysicalHeight(), 5.0f);
  // The diagonal of 8 by 5 inches: the square root of 64 + 25 is about 9.434.
  EXPECT_NEAR(HelperScreen::GetPhysicalSize(), 9.434f, 1e-3f);
  Screen::SetSize(1280, 720);
  Screen::SetDpi(320);
  EXPECT_NEAR(HelperScreen::GetPhysicalSize(), 4.589f, 1e-3f);
}

TEST_F(HelperScreenTest, DisableOnTabletDeactivatesItsObjectOnlyOnATablet) {
  engine::SceneManager::CreateScene("Test");

  Screen::SetSize(1280, 720);
  Screen::SetDpi(320);
  auto* phone = engine::SceneObject::Create("Phone");
  phone->AddComponent<framework::DisableOnTablet>();
  EXPECT_TRUE(phone->ActiveSelf());

  Screen::SetSize(1280, 800);
  Screen::SetDpi(160);
  auto* tablet = engine::SceneObject::Create("Tablet");
  auto* child = engine::SceneObject::Create("Child", &tablet->GetTransform());
  tablet->AddComponent<framework::DisableOnTablet>();
  EXPECT_FALSE(tablet->ActiveSelf());
  // The child is never switched off itself; it is inactive through its parent.
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The screen still has tablet values during this step, so a component that checked again would
  // now switch the phone off.
  engine::PlayerLoop::Step(0.02f);
  EXPECT_TRUE(phone->ActiveInHierarchy()) << "only the creation step decides";
}

}  // namespace
