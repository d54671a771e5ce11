// The play screen's canvas per frame: when nothing changed (no layout, no rebuild, no allocation)
// and with the progress bar animating.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ScreenBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace engine;

// Builds one UI element under `parent`. Both anchors get the same point, so the element hangs from
// a single spot of its parent instead of stretching between two.
SceneObject* Node(SceneObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  auto* o = SceneObject::Create("Element", &parent->GetTransform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchorMin(anchor);
  rt->SetAnchorMax(anchor);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return o;
}
Image* Sprite(SceneObject* o, const char* name, Image::EType type = Image::EType::Simple) {
  auto* image = o->AddComponent<Image>();
  image->SetSprite(name);
  image->SetImageType(type);
  return image;
}
Text* Label(SceneObject* o, const char* text, int size) {
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(Text::EAnchor::MiddleCenter);
  t->SetOutline(Color::Black(), 5);
  return t;
}

// The play screen as the game shows it: 30 graphics (pause button, progress bar with its level
// and percent, score with its star, three hearts, test buttons, a tutorial hand and caption).
struct PlayScreen {
  // Declared first, so it exists before the constructor body creates the scene, and is destroyed
  // last, after `overlay`.
  World world;
  // Kept for the animated benchmark, which changes its fill amount before each frame.
  Image* fill = nullptr;
  Text* percent = nullptr;

  // Builds the whole screen and then runs two frames, so a benchmark that constructs a PlayScreen
  // starts its counting after the elements were made and first drawn.
  PlayScreen() {
    RegisterUiTypes();
    Screen::SetSize(540, 960);
    SceneManager::CreateScene("Bench");
    auto* root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    SceneObject* pause = Node(root, {0, 1}, {120, -150}, {170, 170});
    Sprite(Node(pause, {0.5f, 0.5f}, {0, -10}, {200, 200}), "ui/ui.json#shadow", Image::EType::Sliced);
    Sprite(Node(pause, {0.5f, 0.5f}, {}, {170, 170}), "ui/ui.json#circle");
    Sprite(Node(pause, {0.5f, 0.5f}, {}, {100, 100}), "ui/ui.json#pause");
    SceneObject* bar = Node(root, {0.5f, 1}, {60, -170}, {620, 70});
    Sprite(bar, "ui/ui.json#bar", Image::EType::Sliced);
    // The fill is 604 by 54 inside a bar of 620 by 70, both centred, which leaves a margin of 8 on
    // each side.
    fill = Sprite(Node(bar, {0.5f, 0.5f}, {}, {604, 54}), "ui/ui.json#bar_fill", Image::EType::Filled);
    fill->SetFillMethod(Image::EFillMethod::Horizontal);
    percent = Label(Node(bar, {0.5f, 0.5f}, {}, {600, 60}), "38%", 44);
    Label(Node(bar, {0.5f, 1}, {0, 44}, {600, 70}), "LEVEL 3", 52);
    Sprite(Node(root, {1, 1}, {-80, -290}, {96, 96}), "ui/ui.json#star");
    Label(Node(root, {1, 1}, {-250, -290}, {300, 100}), "120", 72);
    // The hearts stand 105 apart, at x = 90, 195 and 300 from the top left anchor.
    for (int i = 0; i < 3; ++i)
      Sprite(Node(root, {0, 1}, {90.0f + 105.0f * static_cast<float>(i), -290}, {96, 96}), "ui/ui.json#heart");
    // Two buttons, 440 wide, at x = -250 and 250 from the middle: their positions differ by 500,
    // so a gap of 60 stays between them.
    for (int i = 0; i < 2; ++i) {
      SceneObject* b = Node(root, {0.5f, 0}, {i == 0 ? -250.0f : 250.0f, 120}, {440, 120});
      Sprite(Node(b, {0.5f, 0.5f}, {0, -12}, {480, 160}), "ui/ui.json#shadow", Image::EType::Sliced);
      Sprite(Node(b, {0.5f, 0.5f}, {}, {440, 120}), "ui/ui.json#button", Image::EType::Sliced);
      Sprite(Node(b, {0.5f, 0.5f}, {-150, 0}, {80, 80}), "ui/ui.json#play");
      Label(Node(b, {0.5f, 0.5f}, {40, 0}, {300, 100}), i == 0 ? "SHOOT BANDIT" : "SHOOT BYSTANDER", 40);
    }
    SceneObject* caption = Node(root, {0.5f, 1}, {0, -460}, {940, 300});
    Sprite(caption, "ui/ui.json#panel", Image::EType::Sliced);
    Label(Node(caption, {0.5f, 0.5f}, {}, {900, 280}), "TOUCH TO DRAW\nDRAG TO AIM, LIFT TO SHOOT", 62);
    Sprite(Node(root, {0.5f, 0.5f}, {120, -260}, {260, 260}), "ui/ui.json#hand");
    // Six stars 120 apart, from x = -300 to 300, so the row is symmetric about the bottom centre
    // anchor.
    for (int i = 0; i < 6; ++i)
      Sprite(Node(root, {0.5f, 0}, {-300.0f + 120.0f * static_cast<float>(i), 300}, {80, 80}), "ui/ui.json#star");
    for (int i = 0; i < 2; ++i)
      Label(Node(root, {0.5f, 0}, {0, 420.0f + 60.0f * static_cast<float>(i)}, {800, 60}), "WANTED: 8", 40);
    // First-time layout and mesh work belongs to these two frames, not to the measured loop;
    // without them the per-frame figures would include set-up cost.
    Frame();
    Frame();
  }

  // What the UI costs a frame: events (no touch), layout and batching, the overlay's triangles.
  void Frame() {
    // The order is that of a frame: input first, so that what it changes is laid out in the same
    // frame, then layout, then drawing. The overlay is cleared before drawing so that triangles of
    // the previous frame do not pile up.
    EventSystem::ProcessCurrent();
    UiSystem::UpdateCanvases();
    overlay.Clear();
    UiSystem::DrawCanvases(overlay);
  }
  // One batch serves all frames of the screen, so the loop does not measure making a new one each
  // time.
  ScreenBatch overlay;
};

// Turns totals into figures per iteration: 600 layouts more than in `before` over 300 iterations
// are reported as 2. Draw calls and vertices are not differences; they are reported as the
// statistics hold them after the loop.
void Report(benchmark::State& state, const UiStats& before, long long allocs) {
  const UiStats& after = UiSystem::Stats();
  auto per = [&](double v) { return v / static_cast<double>(state.iterations()); };
  state.counters["allocs_per_frame"] = per(static_cast<double>(allocs));
  state.counters["layouts_per_frame"] = per(static_cast<double>(after.layouts - before.layouts));
  state.counters["mesh_rebuilds_per_frame"] = per(static_cast<double>(after.meshRebuilds - before.meshRebuilds));
  state.counters["batch_rebuilds_per_frame"] = per(static_cast<double>(after.batchRebuilds - before.batchRebuilds));
  state.counters["draw_calls"] = after.drawCalls;
  state.counters["vertices"] = after.vertices;
}

void BM_PlayScreenNothingChanged(benchmark::State& state) {
  PlayScreen screen;
  // A copy, not a reference, so these numbers stay as they were while the loop runs on.
  UiStats before = UiSystem::Stats();
  long long allocs = AllocationCounter::Count();
  for (auto _ : state) screen.Frame();
  // The second count is an argument, so it is taken before Report runs; what the insertion of the
  // named counters allocates is left out of the result.
  Report(state, before, AllocationCounter::Count() - allocs);
}
BENCHMARK(BM_PlayScreenNothingChanged);

// Differs from the idle benchmark only in the moving fill: the percent label is not touched, so
// the extra cost is that of one changed image.
void BM_PlayScreenProgressBarAnimating(benchmark::State& state) {
  PlayScreen screen;
  UiStats before = UiSystem::Stats();
  long long allocs = AllocationCounter::Count();
  float t = 0;
  for (auto _ : state) {
    // The amount climbs by 0.001 per frame and starts over at 0 once past 1, about every thousand
    // frames, so two frames in a row never ask for the same fill.
    t += 0.001f;
    if (t > 1) t = 0;
    screen.fill->SetFillAmount(t);
    screen.Frame();
  }
  Report(state, before, AllocationCounter::Count() - allocs);
}
BENCHMARK(BM_PlayScreenProgressBarAnimating);

}  // namespace
