#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector4.h"

namespace engine {

class Canvas;
class EventSystem;
class ScreenBatch;

// What the UI did, for tests and benchmarks. Counters only grow; take differences.
struct UiStats {
  std::uint64_t layouts = 0;        // rectangles resolved anew
  std::uint64_t meshRebuilds = 0;   // graphics whose own triangles were built again
  std::uint64_t batchRebuilds = 0;  // canvases whose screen batch was built again
  int drawCalls = 0;                // draws the canvases asked for in the last frame
  int vertices = 0;                 // vertices the canvases drew in the last frame
};

// The UI's part of the player loop, kept per world: the event system runs in EarlyUpdate right
// after input (so a touch over the UI is known before any OnUpdate reads touches), and the
// canvases lay out and batch in Render, then add their triangles to the screen overlay.
class UiSystem {
 public:
  // Joins the current world's loop (once per world); every UI component calls it when enabled.
  static void Install();

  static UiStats& Stats();
  // The canvases enabled in the current world, by ascending sort order (equal orders: in the
  // order they were enabled).
  static const std::vector<Canvas*>& Canvases();
  static void AddCanvas(Canvas* canvas);
  static void RemoveCanvas(Canvas* canvas);
  static void SortCanvases();
  // Bumped when a UI element is enabled or disabled, so canvases collect their elements again.
  static void MarkStructureChanged();
  static std::uint64_t StructureVersion();

  // The enabled event systems of the current world; the first is the current one.
  static std::vector<EventSystem*>& EventSystems();

  // The screen's unsafe borders in pixels: left, bottom, right, top (a notch, rounded corners).
  static Vector4 SafeAreaInsets();
  static void SetSafeAreaInsets(Vector4 insets);

  // The frame's work, callable by hand (tests): lay out and batch every canvas.
  static void UpdateCanvases();
  // Adds every canvas's batch to `batch`, lowest sort order first.
  static void DrawCanvases(ScreenBatch& batch);
};

}  // namespace engine
