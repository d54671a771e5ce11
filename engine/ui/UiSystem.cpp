/*
 * Keeps the current world's UI state: its sorted canvases, event systems, statistics and structure
 * version. The state comes into being at the first S(), which also hooks canvas drawing to the
 * overlay event. From then on the two systems provided below find it and run: one processes
 * events, the other updates the canvases' batches and counts them, and the batches are handed over
 * when the overlay event is raised.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/EngineSystems.h"
#include "engine/core/World.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

struct UiState {
  UiStats stats;
  std::vector<Canvas*> canvases;
  std::vector<EventSystem*> eventSystems;
  std::uint64_t structureVersion = 1;
  std::uint64_t enableCounter = 0;
  Vector4 safeArea;

  UiState() {
    // The overlay event is the world's: it goes with the world.
    RenderPipeline::OnOverlay.Add([](ScreenBatch& batch) { UiSystem::DrawCanvases(batch); });
  }
};

UiState& S() { return World::Current().Get<UiState>(); }

// The world's UiEvents and UiLayout systems, once it has UI.
const bool EVENTS_PROVIDED = EngineSystems::Provide(ESystem::UiEvents, [](World& world) {
  // Find instead of S(), so that a world without UI is not given the state and its overlay hook by
  // being looked at.
  if (world.Find<UiState>()) EventSystem::ProcessCurrent();
});
const bool LAYOUT_PROVIDED = EngineSystems::Provide(ESystem::UiLayout, [](World& world) {
  if (world.Find<UiState>()) UiSystem::UpdateCanvases();
});

}  // namespace

void UiSystem::Install() { S(); }

UiStats& UiSystem::Stats() { return S().stats; }

const std::vector<Canvas*>& UiSystem::Canvases() { return S().canvases; }

void UiSystem::AddCanvas(Canvas* canvas) {
  UiState& s = S();
  if (std::find(s.canvases.begin(), s.canvases.end(), canvas) == s.canvases.end()) s.canvases.push_back(canvas);
  SortCanvases();
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  // During teardown the list is left as it is, and S() is not asked for state.
  if (World::Current().IsTearingDown()) return;
  std::erase(S().canvases, canvas);
}

void UiSystem::SortCanvases() {
  auto& c = S().canvases;
  // Stable, so equal orders keep their places: with orders 0 and 5 listed, a new canvas of order 0
  // lands between them.
  std::stable_sort(c.begin(), c.end(),
                   [](const Canvas* a, const Canvas* b) { return a->GetSortOrder() < b->GetSortOrder(); });
}

void UiSystem::MarkStructureChanged() {
  if (World::Current().IsTearingDown()) return;
  ++S().structureVersion;
}
std::uint64_t UiSystem::StructureVersion() { return S().structureVersion; }

std::vector<EventSystem*>& UiSystem::EventSystems() { return S().eventSystems; }

Vector4 UiSystem::SafeAreaInsets() { return S().safeArea; }
void UiSystem::SetSafeAreaInsets(Vector4 insets) { S().safeArea = insets; }

void UiSystem::UpdateCanvases() {
  UiState& s = S();
  // These two are totals of one pass and start again from zero; the other statistics are not reset
  // here.
  s.stats.drawCalls = 0;
  s.stats.vertices = 0;
  for (Canvas* c : s.canvases) {
    c->UpdateBatch();
    s.stats.drawCalls += c->DrawCallCount();
    s.stats.vertices += c->VertexCount();
  }
}

void UiSystem::DrawCanvases(ScreenBatch& batch) {
  for (Canvas* c : S().canvases) c->AddTo(batch);
}

}  // namespace engine
