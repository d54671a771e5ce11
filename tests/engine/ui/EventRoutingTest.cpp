/*
 * Plays touches over small canvases and checks which components hear them. Buttons and the drag
 * recorder append words to one shared log, and the tests compare it with what they expect, so a
 * second click fails as surely as a missing one. A Frame runs after each touch phase, before
 * results are read. The log lives as long as the process, so SetUp has to empty it or entries
 * would carry over into the next test.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using testing_ui::UiTest;

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Writes the drag events it hears.
class DragRecorder : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  HN_TYPE(DragRecorder, Component)
  void OnBeginDrag(PointerEventData&) override { Log().push_back("begin"); }
  void OnDrag(PointerEventData&) override { Log().push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { Log().push_back("end"); }
};

// Reads IsPointerOverUI for finger 0 in every OnUpdate, the way game input does.
class OverUiProbe : public Component {
  HN_TYPE(OverUiProbe, Component)
  std::vector<int> seen;

 protected:
  void OnUpdate() override {
    if (Input::TouchCount() > 0) seen.push_back(EventSystem::IsPointerOverUI(0) ? 1 : 0);
  }
};

class EventRoutingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Log().clear();
  }
  Button* MakeButton(const char* name, Rect r, SceneObject* parent = nullptr) {
    Image* image = Box(name, r, Color::White(), parent);
    auto* b = image->GetSceneObject().AddComponent<Button>();
    // The callback captures its own copy of the name, because it can run after the caller's
    // pointer has ceased to be valid.
    std::string n = name;
    b->OnClick().Add([n] { Log().push_back("click:" + n); });
    return b;
  }
};

// One table: which of two overlapping buttons a tap in their overlap clicks.
TEST_F(EventRoutingTest, ATapGoesToTheTopmostTargetThatTakesTouches) {
  struct Case {
    const char* name;
    void (*setup)(Button& bottom, Button& top);
    const char* clicked;
  };
  const Case cases[] = {
      {"the later sibling is on top", [](Button&, Button&) {}, "click:Top"},
      {"a top graphic that is no raycast target lets the touch through",
       [](Button&, Button& top) { top.GetComponent<Image>()->SetRaycastTarget(false); }, "click:Bottom"},
      {"a group over the top that does not block raycasts is transparent",
       [](Button&, Button& top) { top.GetSceneObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
       "click:Bottom"},
      {"a group that is not interactable still takes the touch, and nothing clicks",
       [](Button&, Button& top) { top.GetSceneObject().AddComponent<CanvasGroup>()->SetInteractable(false); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case builds its buttons in a new setup. Googletest also calls SetUp before the body
    // and TearDown after it, so both must tolerate the extra rounds here.
    SetUp();
    Button* bottom = MakeButton("Bottom", {10, 10, 60, 60});
    Button* top = MakeButton("Top", {40, 40, 60, 60});
    c.setup(*bottom, *top);
    Frame();
    // Bottom spans 10 to 70 and Top 40 to 100 on both axes, so they share 40 to 70 and the tap
    // lands in the middle of that.
    Tap({55, 55});
    std::vector<std::string> expected;
    if (c.clicked) expected.push_back(c.clicked);
    EXPECT_EQ(Log(), expected);
    TearDown();
  }
}

TEST_F(EventRoutingTest, AButtonDisabledWhilePressedGetsNoClick) {
  Button* b = MakeButton("B", {10, 10, 60, 60});
  Frame();
  Touch(EPointerAction::Down, {30, 30});
  Frame();
  // Proves that the press arrived; otherwise the empty log below could simply mean that the touch
  // missed.
  EXPECT_EQ(b->CurrentState(), Selectable::EState::Pressed);
  b->SetInteractable(false);
  Touch(EPointerAction::Up, {30, 30});
  Frame();
  EXPECT_TRUE(Log().empty());
  // Enabled again, the next tap clicks.
  b->SetInteractable(true);
  Tap({30, 30});
  EXPECT_EQ(Log(), std::vector<std::string>{"click:B"});
}

// The 12-pixel move decides: it begins a drag at 160 dpi but not at 320, where 24 is enough. A
// threshold fixed in pixels would fail one of those two rows.
TEST_F(EventRoutingTest, ADragBeginsOnlyPastTheThresholdScaledByDensity) {
  struct Case {
    float dpi;
    float moved;
    bool begins;
  } cases[] = {{160, 6, false}, {160, 12, true}, {320, 12, false}, {320, 24, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dpi " + std::to_string(c.dpi) + ", moved " + std::to_string(c.moved));
    SetUp();
    Screen::SetDpi(c.dpi);
    Box("Area", {0, 0, 120, 160}, Color::White())->GetSceneObject().AddComponent<DragRecorder>();
    Frame();
    Touch(EPointerAction::Down, {20, 20});
    Frame();
    Touch(EPointerAction::Move, {20, 20 + c.moved});
    Frame();
    EXPECT_EQ(!Log().empty() && Log().front() == "begin", c.begins);
    Touch(EPointerAction::Up, {20, 20 + c.moved});
    Frame();
    if (c.begins) {
      EXPECT_EQ(Log().back(), "end");
    }
    TearDown();
  }
}

TEST_F(EventRoutingTest, IsPointerOverUiAnswersFromTheTouchsFirstFrame) {
  MakeButton("B", {10, 10, 40, 40});
  auto* probe = SceneObject::Create("Probe")->AddComponent<OverUiProbe>();
  Frame();
  // On the button: true in the frame the touch began, before any OnUpdate could be fooled.
  Touch(EPointerAction::Down, {20, 20});
  Frame();
  Touch(EPointerAction::Up, {20, 20});
  Frame();
  Frame();
  // On the 3D view: false from the first frame too.
  Touch(EPointerAction::Down, {100, 140});
  Frame();
  Touch(EPointerAction::Up, {100, 140});
  Frame();
  // Two entries per touch: the frame of the press and the frame of the release both still count
  // it. The probe records nothing without a touch, so the idle frame in between leaves no entry.
  EXPECT_EQ(probe->seen, (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(EventRoutingTest, ADragStartedOnAButtonInsideAScrollViewScrollsAndDoesNotClick) {
  SceneObject* view = Element("View", {0, 0, 120, 100});
  view->AddComponent<RectMask>();
  view->AddComponent<Image>()->SetColor(Color::Gray());
  auto* scroll = view->AddComponent<ScrollRect>();
  SceneObject* content = Element("Content", {0, -200, 120, 300}, view);
  scroll->SetContent(content->GetComponent<RectTransform>());
  scroll->SetHorizontal(false);
  scroll->SetInertia(false);
  // Content starts at -200 in the view, so the item spans 50 to 90 on the screen and the press at
  // y = 70 hits its middle.
  MakeButton("Item", {10, 250, 100, 40}, content);
  Frame();
  float before = content->GetComponent<RectTransform>()->GetAnchoredPosition().y;
  Touch(EPointerAction::Down, {50, 70});
  Frame();
  for (int i = 1; i <= 4; ++i) {
    Touch(EPointerAction::Move, {50, 70.0f + 5.0f * static_cast<float>(i)});
    Frame();
  }
  Touch(EPointerAction::Up, {50, 90});
  Frame();
  float after = content->GetComponent<RectTransform>()->GetAnchoredPosition().y;
  // The finger travels 4 x 5 = 20 pixels and the content must follow all of it, including any part
  // covered before the move counted as a drag. With inertia off it does not drift on after the
  // release.
  EXPECT_NEAR(after, before + 20.0f, 0.5f);
  EXPECT_TRUE(Log().empty());
  // A plain tap on the same item, moved up with the content, still clicks it.
  Frame();
  // The item now spans 70 to 110, cut at 100 by the mask, so y = 90 is still on it.
  Tap({50, 90});
  EXPECT_EQ(Log(), std::vector<std::string>{"click:Item"});
}

}  // namespace
