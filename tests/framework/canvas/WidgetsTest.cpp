// The canvas widgets on a small canvas, driven by touches through the real input and event system.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/canvas/AutoDragThreshold.h"
#include "framework/canvas/CanvasTypes.h"
#include "framework/canvas/EmptyGraphic.h"
#include "framework/canvas/FrameByFrameImage.h"
#include "framework/canvas/HelperCanvas.h"
#include "framework/canvas/HoldingButton.h"
#include "framework/canvas/SliderValue.h"
#include "framework/canvas/TextColorChanger.h"
#include "framework/canvas/ToggleColor.h"
#include "framework/canvas/ToggleSlider.h"
#include "framework/canvas/UIDraggable.h"
#include "framework/canvas/UIPositionByAspect.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::EPointerAction;
using engine::Rect;
using engine::SceneObject;
using engine::Vector2;

// A reference as LoadFields takes it: the index and generation of a live object's handle. It lets
// a test link a component's field to an object it has just made.
nlohmann::json Handle(const engine::Object* o) {
  return {{"handle", {o->GetHandle().index, o->GetHandle().generation}}};
}

class WidgetsTest : public testing_ui::UiTest {
 protected:
  // The base fixture comes first, and the canvas types and the tween engine are set up on top of
  // it. Tests that need several fresh canvases call this again from their body, so it has to stand
  // repeated use.
  void SetUp() override {
    UiTest::SetUp();
    framework::RegisterCanvasTypes();
    engine::TweenEngine::Init();
  }
  // Component T on a new element, built inactive with `fields` and then activated, as a scene
  // file would.
  template <typename T, typename... Before>
  T* With(const char* name, Rect r, nlohmann::json fields = nlohmann::json::object(), SceneObject* parent = nullptr) {
    // The order matters: the object is switched off before anything is added, the `Before`
    // components go on ahead of T, and the fields are loaded before activation. When T is enabled
    // it therefore finds both its neighbours and its settings in place.
    SceneObject* o = Element(name, r, parent);
    o->SetActive(false);
    (o->AddComponent<Before>(), ...);
    T* c = o->AddComponent<T>();
    engine::SceneFile::LoadFields(*c, fields);
    o->SetActive(true);
    return c;
  }
  // Leaves the finger down, so that the caller can go on holding, move or release. The 0.5 rounds
  // to the nearest frame at 60 a second: 1.5 s is 90 frames.
  static void Hold(Vector2 p, float seconds) {
    Touch(EPointerAction::Down, p);
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) Frame();
  }
  static void Release(Vector2 p) {
    Touch(EPointerAction::Up, p);
    Frame();
  }
};

TEST_F(WidgetsTest, AHoldingButtonCompletesOnceWhenHeldThroughAndNeverWhenReleasedBefore) {
  struct Row {
    float holdingTime, held;
    int floats;
    std::vector<int> ints;
    int completed;
  };
  // Expected counts at 60 frames a second. A hold of 1 s reports progress 59 times and completes
  // on the next frame. A hold of 3 s reports the whole seconds 1 and 2, while the third arrives as
  // the completion. Half a second gives 30 reports and no completion.
  const Row rows[] = {
      {1.0f, 1.5f, 59, {}, 1},
      {3.0f, 3.5f, 179, {1, 2}, 1},
      {1.0f, 0.5f, 30, {}, 0},
  };
  // Each row sets the fixture up anew and tears it down at its end, so its button has a canvas of
  // its own.
  for (const Row& row : rows) {
    SetUp();
    // Without its optional text and fill image.
    auto* button =
        With<framework::HoldingButton, engine::Image>("Hold", {10, 10, 60, 40}, {{"_holdingTime", row.holdingTime}});
    int floats = 0, completed = 0;
    std::vector<int> ints;
    button->OnHoldingFloat.Add([&](float) { ++floats; });
    button->OnHoldingInt.Add([&](int n) { ints.push_back(n); });
    button->OnCompleted.Add([&] { ++completed; });
    Hold({40, 30}, row.held);
    // One frame either way is allowed, because summed frame times may reach the holding time a
    // frame early or late.
    EXPECT_NEAR(floats, row.floats, 1) << "held " << row.held << " of " << row.holdingTime;
    EXPECT_EQ(ints, row.ints);
    EXPECT_EQ(completed, row.completed);
    Release({40, 30});
    TearDown();
  }
}

TEST_F(WidgetsTest, AReleasedHoldStartsAgainFromZeroAndShowsItsTimeOnRelease) {
  SceneObject* label = Element("Label", {0, 0, 10, 10});
  auto* text = label->AddComponent<engine::Text>();
  auto* fill = Box("Fill", {0, 100, 10, 10}, engine::Color::White());
  auto* button = With<framework::HoldingButton, engine::Image>(
      "Hold", {10, 10, 60, 40},
      {{"_holdingTime", 2.0}, {"_text", Handle(text)}, {"_format", "{0} s"}, {"_image", Handle(fill)}});
  int completed = 0;
  button->OnCompleted.Add([&] { ++completed; });
  Hold({40, 30}, 1.5f);
  // Moving off the button does not end the hold; lifting anywhere does.
  Touch(EPointerAction::Move, {110, 150});
  Frame();
  EXPECT_TRUE(button->IsPressing());
  Release({110, 150});
  EXPECT_FALSE(button->IsPressing());
  EXPECT_EQ(text->GetText(), "0 s");
  EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.0f);
  // Had the first 1.5 s been kept, this hold would bring the total to 3 s and pass the 2 s limit.
  // No completion shows that the release cleared it.
  Hold({40, 30}, 1.5f);
  EXPECT_EQ(completed, 0) << "the second hold started from 0";
  // There was no release since the last hold, so the time runs on: 1.5 + 0.6 = 2.1 s, just past
  // the limit of 2 s.
  Hold({40, 30}, 0.6f);
  EXPECT_EQ(completed, 1);
  // The finger is still down here, so the reset has to clear the completed state without waiting
  // for a release.
  button->ResetAll();
  EXPECT_FALSE(button->IsCompleted());
  Release({40, 30});
}

TEST_F(WidgetsTest, ADraggableMovesOnItsAllowedAxisAndAFrameOfItsOwnSizePinsIt) {
  auto* drag = With<framework::UIDraggable, engine::Image>("Drag", {20, 20, 20, 20}, {{"_allowDragX", false}});
  const engine::Vector3 start = framework::HelperCanvas::GetWorldPosition(drag->GetTransform());
  Touch(EPointerAction::Down, {30, 30});
  Frame();
  // Ten small moves take the finger 40 across and 60 up. With x switched off only y may change,
  // and the bound of 30 asks for half the climb, so the test does not depend on how far the finger
  // goes before the drag starts.
  for (int i = 1; i <= 10; ++i) {
    Touch(EPointerAction::Move, {30.0f + 4.0f * static_cast<float>(i), 30.0f + 6.0f * static_cast<float>(i)});
    Frame();
  }
  Release({70, 90});
  const engine::Vector3 moved = framework::HelperCanvas::GetWorldPosition(drag->GetTransform());
  EXPECT_FLOAT_EQ(moved.x, start.x);
  EXPECT_GT(moved.y, start.y + 30);
  drag->ResetAll();
  EXPECT_EQ(framework::HelperCanvas::GetWorldPosition(drag->GetTransform()), start);

  auto* frame = Box("Frame", {60, 100, 30, 30}, engine::Color::White());
  // The element is as large as the frame that limits it, 30 x 30, and lies inside it as its child.
  // That leaves no room on either axis, so the drag from the centre at (75, 115) to (25, 155) must
  // end where it began.
  auto* pinned = With<framework::UIDraggable, engine::Image>(
      "Pinned", {0, 0, 30, 30}, {{"_limitRectTransform", Handle(frame->GetRectTransform())}}, &frame->GetSceneObject());
  const engine::Vector3 at = framework::HelperCanvas::GetWorldPosition(pinned->GetTransform());
  Touch(EPointerAction::Down, {75, 115});
  Frame();
  for (int i = 1; i <= 10; ++i) {
    Touch(EPointerAction::Move, {75.0f - 5.0f * static_cast<float>(i), 115.0f + 4.0f * static_cast<float>(i)});
    Frame();
  }
  Release({25, 155});
  EXPECT_EQ(framework::HelperCanvas::GetWorldPosition(pinned->GetTransform()), at);
}

TEST_F(WidgetsTest, TogglesSlideTheirKnobAndRecolourAfterATap) {
  auto* knobImage = Box("Knob", {0, 0, 10, 10}, engine::Color::White());
  auto* track = Box("TrackColour", {0, 20, 10, 10}, engine::Color::White());
  SceneObject* o = Element("Switch", {10, 50, 60, 30});
  o->SetActive(false);
  o->AddComponent<engine::Image>();
  // The toggle is set on while the object is still inactive and without notifying, so the two
  // widgets have to read the state when they are enabled and cannot rely on a change event.
  o->AddComponent<engine::Toggle>()->SetIsOnWithoutNotify(true);
  engine::SceneFile::LoadFields(*o->AddComponent<framework::ToggleSlider>(), {{"_slider", Handle(knobImage)},
                                                                              {"_onPosition", {40, 5}},
                                                                              {"_offPosition", {5, 5}},
                                                                              {"_onColor", "#00FF00"},
                                                                              {"_offColor", "#FF0000"}});
  engine::SceneFile::LoadFields(*o->AddComponent<framework::ToggleColor>(),
                                {{"_graphics", {Handle(track)}}, {"_offColor", "#FFFFFF80"}});
  o->SetActive(true);
  // Enabled: the state at once.
  EXPECT_EQ(knobImage->GetRectTransform()->GetAnchoredPosition(), Vector2(40, 5));
  EXPECT_EQ(knobImage->GetColor(), engine::Color(0, 1, 0, 1));
  // (40, 65) is the middle of the switch: 10 + 60 / 2 across and 50 + 30 / 2 up.
  Tap({40, 65});
  EXPECT_FALSE(o->GetComponent<engine::Toggle>()->GetIsOn());
  EXPECT_NE(knobImage->GetRectTransform()->GetAnchoredPosition(), Vector2(5, 5)) << "animated";
  // Fifteen frames are a quarter of a second, enough for the knob's slide and its colour change to
  // finish.
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_EQ(knobImage->GetRectTransform()->GetAnchoredPosition(), Vector2(5, 5));
  EXPECT_EQ(knobImage->GetColor(), engine::Color(1, 0, 0, 1));
  // An alpha of 80 in hex is 128 / 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(track->GetColor().a, 0.5f, 0.01f);
}

TEST_F(WidgetsTest, TextColorChangerColoursLettersInBandsThatMoveOnAndReadsItsOwnOutput) {
  const std::vector<engine::Color> ab{engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1)};
  const std::string A = "<color=#FF0000>", B = "<color=#0000FF>", E = "</color>";
  // The space gets no tag and uses up no colour: c is the third letter, index 2, and 2 modulo 2
  // colours is the first one again. Had the space counted, c would be blue. The offset of 1 in the
  // next call shifts each letter by one colour.
  EXPECT_EQ(framework::TextColorChanger::Colorize("ab c", ab, 0, true), A + "a" + E + B + "b" + E + " " + A + "c" + E);
  EXPECT_EQ(framework::TextColorChanger::Colorize("ab c", ab, 1, true), B + "a" + E + A + "b" + E + " " + B + "c" + E);
  const std::string once = framework::TextColorChanger::Colorize("ab c", ab, 0, true);
  EXPECT_EQ(framework::TextColorChanger::StripTags(once), "ab c");

  // On a text: markup on, white, a step per interval; the colours reach the glyphs' vertices.
  SceneObject* o = Element("Title", {0, 0, 120, 40});
  o->SetActive(false);
  auto* text = o->AddComponent<engine::Text>();
  text->SetText("ab");
  text->SetColor(engine::Color(0, 0, 0, 1));
  engine::SceneFile::LoadFields(*o->AddComponent<framework::TextColorChanger>(),
                                {{"_colors", {"#FF0000", "#0000FF"}}, {"_interval", 0.5}});
  o->SetActive(true);
  EXPECT_TRUE(text->GetRichText());
  EXPECT_EQ(text->GetText(), A + "a" + E + B + "b" + E);
  text->Rebuild();
  // Four vertices make one glyph, so index 0 belongs to a and index 4 to b.
  ASSERT_EQ(text->Mesh().Vertices().size(), 8u) << "two glyphs, the markup draws nothing";
  EXPECT_EQ(text->Mesh().Vertices()[0].color, engine::Color32::From(engine::Color(1, 0, 0, 1)));
  EXPECT_EQ(text->Mesh().Vertices()[4].color, engine::Color32::From(engine::Color(0, 0, 1, 1)));
  // 31 frames are about 0.52 s, past one interval of 0.5 s and well short of the second, so the
  // colours move on by exactly one step.
  for (int i = 0; i < 31; ++i) Frame();
  EXPECT_EQ(text->GetText(), B + "a" + E + A + "b" + E);
}

TEST_F(WidgetsTest, AFlipBookShowsEachSpriteForItsIntervalThenPausesAndStartsOver) {
  SceneObject* o = Element("Flip", {0, 0, 10, 10});
  o->SetActive(false);
  auto* image = o->AddComponent<engine::Image>();
  engine::SceneFile::LoadFields(
      *o->AddComponent<framework::FrameByFrameImage>(),
      {{"_sprites", {"ui/ui.json#a", "ui/ui.json#b"}}, {"_interval", 0.25}, {"_loopInterval", 0.5}});
  engine::LogCapture quiet;
  o->SetActive(true);
  std::string seen;
  // 66 frames are 1.1 s. The first sprite shows until 0.25 s, the second until 1.0 s with the
  // pause included, and the first again until 1.25 s, which is after the loop ends.
  for (int i = 0; i < 66; ++i) {
    std::string s = image->GetSprite().Path();
    // A letter is added only when the sprite differs from the last one seen, so the string holds
    // the order of changes and not the frame count.
    if (seen.empty() || seen.back() != s.back()) seen += s.back();
    Frame();
  }
  // a for 0.25 s, b for 0.25 s and the 0.5 s pause, a again ...
  EXPECT_EQ(seen, "aba");
}

TEST_F(WidgetsTest, AnEmptyGraphicDrawsNothingAndStillTakesTaps) {
  SceneObject* o = Element("Zone", {10, 10, 50, 50});
  auto* zone = o->AddComponent<framework::EmptyGraphic>();
  int clicks = 0;
  o->AddComponent<engine::Button>()->OnClick().Add([&] { ++clicks; });
  Frame();
  // The mesh is built before it is looked at, so an empty one means that nothing is drawn. The tap
  // below must then be caught by the rectangle, not by geometry.
  zone->Rebuild();
  EXPECT_TRUE(zone->Mesh().Vertices().empty());
  Tap({30, 30});
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, ASliderValueShowsTheValueThroughItsFormat) {
  SceneObject* label = Element("Label", {0, 0, 10, 10});
  auto* text = label->AddComponent<engine::Text>();
  auto* value = With<framework::SliderValue, engine::Slider>("Slider", {0, 20, 100, 20},
                                                             {{"_text", Handle(text)}, {"_format", "VOLUME {0:F1}"}});
  EXPECT_EQ(text->GetText(), "VOLUME 0.0");
  // 0.25 is exact in binary, so rounding to one digit is a true tie. The text is read without a
  // frame in between, so it must follow the slider's change directly.
  value->GetComponent<engine::Slider>()->SetValue(0.25f);
  EXPECT_EQ(text->GetText(), "VOLUME 0.2") << "halves go to the even digit";
}

TEST_F(WidgetsTest, AnElementTakesThePositionOfTheScreensShape) {
  const nlohmann::json positions = {{"_position21", {21, 0}},     {"_position169", {169, 0}}, {"_position53", {53, 0}},
                                    {"_position1610", {1610, 0}}, {"_position32", {32, 0}},   {"_position43", {43, 0}}};
  const std::pair<Vector2, float> shapes[] = {{{2400, 1080}, 21},   {{1920, 1080}, 169}, {{1280, 768}, 53},
                                              {{2560, 1600}, 1610}, {{1080, 720}, 32},   {{2048, 1536}, 43}};
  // The screen size is set before the element is made, because the position is read straight after
  // activation with no frame between. Each x value is a marker naming the entry chosen. The shapes
  // lie close together: 1280 x 768 is 1.667 and 2560 x 1600 is 1.6.
  for (const auto& [size, expected] : shapes) {
    engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    auto* placed = With<framework::UIPositionByAspect>("Placed", {0, 0, 10, 10}, positions);
    EXPECT_EQ(placed->GetComponent<engine::RectTransform>()->GetAnchoredPosition().x, expected)
        << size.x << " x " << size.y;
  }
  // At 480 the base of 10 triples, while at 120 it stays 10: a low density does not lower the
  // threshold.
  EXPECT_EQ(framework::AutoDragThreshold::ThresholdFor(10, 480), 30);
  EXPECT_EQ(framework::AutoDragThreshold::ThresholdFor(10, 120), 10);
}

TEST_F(WidgetsTest, TheScreensCentreIsTheCanvasOriginAtAnyScale) {
  for (float scale : {1.0f, 0.5f, 2.0f}) {
    SetUp();
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->SetScaleMode(engine::CanvasScaler::EScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(scale);
    // A frame passes so that the scaler's new factor is in force before any conversion.
    Frame();
    EXPECT_EQ(framework::HelperCanvas::ScreenToCanvas(*canvas, {60, 80}), Vector2(0, 0));
    // Ten pixels right of the centre are 10 / scale canvas units: 20 at a scale of 0.5 and 5 at 2.
    // The next check takes the same point back to the screen.
    EXPECT_EQ(framework::HelperCanvas::ScreenToCanvas(*canvas, {70, 80}), Vector2(10 / scale, 0));
    EXPECT_EQ(framework::HelperCanvas::CanvasToScreen(*canvas, {10 / scale, 0}), Vector2(70, 80));
    TearDown();
  }
  // The event system's threshold grows with the screen's density.
  SetUp();
  // The density is set and the event system added before activation, since the threshold is read
  // without running a frame. The 30 is what ThresholdFor gives for a base of 10 at this density.
  engine::Screen::SetDpi(480);
  auto* o = SceneObject::Create("Events");
  o->SetActive(false);
  auto* events = o->AddComponent<engine::EventSystem>();
  o->AddComponent<framework::AutoDragThreshold>();
  o->SetActive(true);
  EXPECT_EQ(events->GetPixelDragThreshold(), 30);
}

}  // namespace
