/*
 * Runs the share button through real pointer input: a tap on its rectangle must lead to a request
 * on the scripted sheet carrying the texts loaded from scene fields and a picture of the screen
 * with its interface. The fixture builds the camera, canvas, event system and an inactive button.
 * The test loads the fields, activates the button, taps, and steps frames until the request
 * arrives. The sheet keeps its requests across cases, so counts are running totals.
 */
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/SceneFile.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/ImageConversion.h"
#include "engine/share/Share.h"
#include "engine/share/testing/ScriptedShareSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "framework/share/ShareManager.h"
#include "framework/share/ShareScreenShotButton.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using framework::DateTime;
using framework::ShareManager;
using framework::ShareScreenShotButton;

namespace {

// A red share button at (20, 20, 40, 40) of a canvas over a black screen, sharing to a scripted sheet.
class ShareScreenShotButtonTest : public testing_render::GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    if (IsSkipped()) return;
    RegisterUiTypes();
    Screen::SetSize(testing_render::SCREEN_W, testing_render::SCREEN_H);
    auto owned = std::make_unique<ScriptedShareSheet>();
    sheet = owned.get();
    Share::SetSheet(std::move(owned));
    // With 0 ticks the fraction is .0000, which the expected time-stamped name below relies on.
    ShareManager::Instance()->SetClock(
        [] { return *DateTime::FromParts(2024, 3, 5, 7, 8, 9, framework::EDateTimeKind::Local, 0); });
    MakeCamera({0, 0, -5}, Color::Black());
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    buttonObject = SceneObject::Create("Share", &canvas->GetTransform());
    // The object stays inactive while its components are added and its fields loaded, so the
    // button first becomes active with its final settings.
    buttonObject->SetActive(false);
    auto* rt = buttonObject->AddComponent<RectTransform>();
    // With anchors and pivot at (0, 0), the position is the rectangle's corner: it covers 20 to 60
    // on both axes. A tap at (30, 30) hits it and one at (100, 100) misses.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({20, 20});
    rt->SetSizeDelta({40, 40});
    buttonObject->AddComponent<Image>()->SetColor(Color::Red());
    buttonObject->AddComponent<Button>();
    share = buttonObject->AddComponent<ShareScreenShotButton>();
  }
  static void Tap(Vector2 p) {
    // Down and up are queued in separate frames, so the press has been handled before the release
    // arrives.
    Input::QueueEvent({EPointerSource::Touch, 0, EPointerAction::Down, p});
    PlayerLoop::Step(0.016f);
    Input::QueueEvent({EPointerSource::Touch, 0, EPointerAction::Up, p});
    PlayerLoop::Step(0.016f);
  }
  // Waits for a total and not for a new request, and returns false when 5000 turns pass without
  // reaching it.
  bool StepUntilShared(std::size_t count) {
    for (int i = 0; i < 5000 && sheet->Requests().size() < count; ++i) {
      PlayerLoop::Step(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return sheet->Requests().size() >= count;
  }

  ScriptedShareSheet* sheet = nullptr;
  SceneObject* buttonObject = nullptr;
  ShareScreenShotButton* share = nullptr;
};

}  // namespace

TEST_F(ShareScreenShotButtonTest, ATapSharesTheScreenAsItIsShownWithTheScenesTexts) {
  struct Case {
    const char* name;
    const char* fileName;
    const char* shared;
  };
  const Case cases[] = {
      {"no file name: the local time", "", "2024-05-3--07-08-09.0000.png"},
      {"a file name of the scene", "cleared.png", "cleared.png"},
  };
  std::size_t shares = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Switched off again so that the second case also loads its fields into an inactive button.
    buttonObject->SetActive(false);
    SceneFile::LoadFields(*share, {{"_subject", "High Noon"},
                                   {"_text", "Level cleared!"},
                                   {"_title", "Share your score"},
                                   {"_fileName", c.fileName}});
    buttonObject->SetActive(true);
    PlayerLoop::Step(0.016f);
    Tap({30, 30});
    // The total grows with each case: the first waits for one request, the second for two.
    // `back()` is then the request of the current case.
    ASSERT_TRUE(StepUntilShared(++shares));
    const auto& opened = sheet->Requests().back();
    EXPECT_EQ(opened.request.subject, "High Noon");
    EXPECT_EQ(opened.request.text, "Level cleared!");
    EXPECT_EQ(opened.request.title, "Share your score");
    ASSERT_EQ(opened.request.files.size(), 1u);
    EXPECT_EQ(opened.request.files[0].path, ShareManager::PathFor(c.shared));
    ASSERT_TRUE(opened.contents[0]);
    const std::string& bytes = *opened.contents[0];
    std::optional<DecodedImage> image =
        ImageConversion::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, testing_render::SCREEN_W);
    // The picture is the frame with its interface: the red button over the black view.
    auto at = [&](int x, int y) { return image->pixels[static_cast<std::size_t>(y * image->width + x)]; };
    // (40, 40) falls in the middle of the button and (90, 120) outside it. The limits leave room
    // for small differences in rendered colour.
    EXPECT_GT(at(40, 40).r, 200);
    EXPECT_LT(at(40, 40).g, 40);
    EXPECT_LT(at(90, 120).r, 40);
  }

  // A tap beside the button shares nothing.
  Tap({100, 100});
  // A few frames let a mistaken share reach the sheet. `shares` still holds the total of the cases
  // above, two.
  PlayerLoop::StepFrames(5, 0.016f);
  EXPECT_EQ(sheet->Requests().size(), shares);
}
