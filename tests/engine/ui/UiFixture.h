#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace testing_ui {

// A fresh world with a canvas (one unit per pixel unless scaled) over a screen of 120 x 160 and an
// event system. Touches go through the real input system.
class UiTest : public ::testing::Test {
 protected:
  // A table test calls SetUp and TearDown again for each of its cases.
  void SetUp() override {
    world.reset();
    world.emplace();
    engine::RegisterUiTypes();
    engine::Screen::SetSize(120, 160);
    engine::Screen::SetDpi(160);
    engine::SceneManager::CreateScene("Ui");
    canvasObject = engine::SceneObject::Create("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override { world.reset(); }

  // An element under `parent` (the canvas when none) with its rectangle at (x, y, w, h) of the
  // parent's bottom-left corner.
  engine::SceneObject* Element(const char* name, engine::Rect r, engine::SceneObject* parent = nullptr) {
    engine::SceneObject* p = parent ? parent : canvasObject;
    auto* o = engine::SceneObject::Create(name, &p->GetTransform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return o;
  }
  engine::Image* Box(const char* name, engine::Rect r, engine::Color c, engine::SceneObject* parent = nullptr) {
    auto* image = Element(name, r, parent)->AddComponent<engine::Image>();
    image->SetColor(c);
    return image;
  }

  static void Touch(engine::EPointerAction action, engine::Vector2 p, int finger = 0) {
    engine::Input::QueueEvent({engine::EPointerSource::Touch, finger, action, p});
  }
  static void Frame() { engine::PlayerLoop::Step(1.0f / 60.0f); }
  // Down, one frame, up, one frame.
  static void Tap(engine::Vector2 p) {
    Touch(engine::EPointerAction::Down, p);
    Frame();
    Touch(engine::EPointerAction::Up, p);
    Frame();
  }

  std::optional<engine::World> world;
  engine::SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace testing_ui
