#include "engine/render/TransparencySort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"

namespace engine {

namespace {

// Groups nest at most this deep for sorting (the outermost count; deeper ones sort with their
// parent); the last level is the draw itself.
constexpr int MAX_LEVELS = 8;

// One unit a draw belongs to, outermost first: a group, or the draw itself.
struct Level {
  int layer = 0;
  int order = 0;
  float depth = 0.0f;
  bool group = false;
  std::uint64_t id = 0;  // a group's enabling order, a draw's collection order
};

struct Path {
  int queue = 0;
  int count = 0;
  std::array<Level, MAX_LEVELS> levels;
};

// Scratch kept between frames, one per world.
struct SortScratch {
  std::vector<Path> paths;
  std::vector<int> order;
  std::vector<RenderItem> sorted;
};

Level GroupLevel(const SortingGroup& g, const TransparencySort::Measure& measure) {
  return {g.GetSortingLayerValue(), g.GetSortingOrder(), measure.Depth(g.GetTransform().GetPosition()), true,
          g.EnableOrder()};
}

void MakePath(const RenderItem& item, const TransparencySort::Measure& measure, Path& path) {
  path.queue = item.queue;
  path.count = 0;
  // Past the deepest level the outermost groups count: skip the innermost ones.
  int depth = 0;
  for (const SortingGroup* g = item.sortingGroup; g; g = g->Parent()) ++depth;
  const SortingGroup* g = item.sortingGroup;
  for (int skip = depth - (MAX_LEVELS - 1); skip > 0; --skip, --depth) g = g->Parent();
  path.count = depth;
  for (int i = depth - 1; g; g = g->Parent(), --i) path.levels[static_cast<std::size_t>(i)] = GroupLevel(*g, measure);
  path.levels[static_cast<std::size_t>(path.count++)] = {item.sortingLayerValue, item.sortingOrder,
                                                         measure.Depth(item.center), false,
                                                         static_cast<std::uint64_t>(item.sequence)};
}

// True when `a` is drawn before `b`.
bool Before(const Path& a, const Path& b) {
  if (a.queue != b.queue) return a.queue < b.queue;
  for (int i = 0; i < a.count && i < b.count; ++i) {
    const Level& x = a.levels[static_cast<std::size_t>(i)];
    const Level& y = b.levels[static_cast<std::size_t>(i)];
    if (x.layer != y.layer) return x.layer < y.layer;
    if (x.order != y.order) return x.order < y.order;
    if (x.depth != y.depth) return x.depth > y.depth;
    if (x.group != y.group) return !x.group;
    if (x.id != y.id) return x.id < y.id;
  }
  return false;  // the same draw: every path ends with its own draw
}

}  // namespace

float TransparencySort::Measure::Depth(Vector3 point) const {
  if (mode == ETransparencySortMode::Perspective) return Vector3::Distance(point, origin);
  return Vector3::Dot(point - origin, axis);
}

TransparencySort::Measure TransparencySort::For(const Camera& camera) {
  Measure m;
  m.mode = camera.EffectiveTransparencySortMode();
  m.origin = camera.GetTransform().GetPosition();
  m.axis =
      m.mode == ETransparencySortMode::CustomAxis ? camera.GetTransparencySortAxis() : camera.GetTransform().Forward();
  return m;
}

void TransparencySort::Sort(const Camera& camera, std::vector<RenderItem>& items) { Sort(For(camera), items); }

void TransparencySort::Sort(const Measure& measure, std::vector<RenderItem>& items) {
  auto first =
      std::find_if(items.begin(), items.end(), [](const RenderItem& item) { return item.queue > OPAQUE_QUEUE_END; });
  if (first == items.end()) return;
  const bool groups = !SortingGroup::All().empty();
  const Renderer* last = nullptr;
  const SortingGroup* group = nullptr;
  for (auto it = first; it != items.end(); ++it) {
    if (!it->renderer) continue;
    it->sortingLayerValue = it->renderer->GetSortingLayerValue();
    it->sortingOrder = it->renderer->GetSortingOrder();
    if (groups && it->renderer != last) group = it->renderer->GetSortingGroup();
    it->sortingGroup = groups ? group : nullptr;
    last = it->renderer;
  }
  SortScratch& work = World::Current().Get<SortScratch>();
  const auto count = static_cast<std::size_t>(items.end() - first);
  work.paths.resize(count);
  for (std::size_t i = 0; i < count; ++i) MakePath(first[static_cast<std::ptrdiff_t>(i)], measure, work.paths[i]);
  work.order.resize(count);
  std::iota(work.order.begin(), work.order.end(), 0);
  // A total order (collection order breaks ties), so an unstable sort gives the same order every frame.
  std::sort(work.order.begin(), work.order.end(), [&](int a, int b) {
    return Before(work.paths[static_cast<std::size_t>(a)], work.paths[static_cast<std::size_t>(b)]);
  });
  work.sorted.clear();
  for (int i : work.order) work.sorted.push_back(first[i]);
  std::copy(work.sorted.begin(), work.sorted.end(), first);
}

}  // namespace engine
