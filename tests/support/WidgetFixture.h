#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/gamesservices/testing/ScriptedGamesServices.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "framework/registry/FrameworkTypes.h"

namespace testing_widgets {

// A world with the framework's types, the player's data in memory, the scripted games services, a
// screen of 400 x 300 with a canvas of one unit per pixel and an event system. Touches go through
// the real input system and the event system, as a finger's would. Made current while it lives.
struct WidgetStage {
  WidgetStage() {
    engine::RegisterUiTypes();
    framework::RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    auto scripted = std::make_unique<engine::ScriptedGamesServices>();
    services = scripted.get();
    engine::GamesServices::SetClient(std::move(scripted));
    engine::Screen::SetSize(400, 300);
    engine::Screen::SetDpi(160);
    engine::SceneManager::CreateScene("Main");
    canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }

  // A button with an image face at (x, y, w, h) of the canvas's bottom-left corner, built inactive
  // so that the components added next see it whole when it first becomes active.
  engine::SceneObject* ButtonObject(const char* name, engine::Rect r) {
    auto* o = engine::SceneObject::Create(name, &canvasObject->GetTransform());
    o->SetActive(false);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
    return o;
  }

  static void Touch(engine::EPointerAction action, engine::Vector2 p, int finger = 0) {
    engine::Input::QueueEvent({engine::EPointerSource::Touch, finger, action, p});
  }
  static void Frame() { engine::PlayerLoop::Step(1.0f / 60.0f); }
  static void Frames(int n) { engine::PlayerLoop::StepFrames(n, 1.0f / 60.0f); }
  // A finger down, one frame, up, one frame.
  static void Tap(engine::Vector2 p) {
    Touch(engine::EPointerAction::Down, p);
    Frame();
    Touch(engine::EPointerAction::Up, p);
    Frame();
  }

  engine::World world;
  engine::ScriptedGamesServices* services = nullptr;
  engine::SceneObject* canvasObject = nullptr;
};

class WidgetTest : public ::testing::Test, protected WidgetStage {};

}  // namespace testing_widgets
