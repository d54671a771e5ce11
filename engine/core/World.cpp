#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Assert.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextWorldId{0};
std::vector<World*>& LiveWorlds() {
  static std::vector<World*>* worlds = new std::vector<World*>();  // outlives every world
  return *worlds;
}
// The process's own world: made on first use, kept to the process's end (objects alive at exit are
// left to it rather than torn down in an unknown order against other statics).
World*& ProcessWorld() {
  static World* world = nullptr;
  return world;
}
// The thread that made the program's static objects, taken during their making at the latest: the
// main thread.
std::thread::id MainThread() {
  static const std::thread::id id = std::this_thread::get_id();
  return id;
}
[[maybe_unused]] const std::thread::id g_mainThreadTaken = MainThread();
}  // namespace

namespace {
struct EagerSlot {
  std::size_t index;
  World::SlotMaker make;
};
std::vector<EagerSlot>& EagerSlots() {
  static std::vector<EagerSlot>* slots = new std::vector<EagerSlot>();  // filled during static initialisation
  return *slots;
}
}  // namespace

World::World()
    : _id(++g_nextWorldId),
      _previous(_current),
      _objects(std::make_unique<ObjectTable>()),
      _slots(std::make_unique<std::unique_ptr<HolderBase>[]>(MAX_SLOTS)) {
  LiveWorlds().push_back(this);
  _current = this;
  for (const EagerSlot& slot : EagerSlots()) slot.make(*this, slot.index);
}

std::size_t World::NewEagerSlot(SlotMaker make) {
  std::size_t index = NextSlotIndex();
  EagerSlots().push_back({index, make});
  return index;
}

World::~World() {
  TearDown();
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (_current == this) {
    bool previousAlive = std::find(live.begin(), live.end(), _previous) != live.end();
    _current = previousAlive ? _previous : nullptr;
  }
  for (World* w : live)
    if (w->_previous == this) w->_previous = _previous;
}

void World::TearDown() {
  Scope scope(*this);
  _tearingDown = true;
  // Objects first, with their OnDisable and OnDestroy, while every module they talk to still stands.
  SceneManager::Reset();
  Lifecycle::Reset();
  // Then the module states, newest first; a state made during the tear-down goes too.
  while (!_order.empty()) {
    std::size_t index = _order.back();
    _order.pop_back();
    std::unique_ptr<HolderBase> holder = std::move(_slots[index]);
    holder.reset();
  }
}

std::size_t World::NextSlotIndex() {
  static std::atomic<std::size_t> next{0};
  std::size_t index = next++;
  if (index >= MAX_SLOTS) {
    std::fprintf(stderr, "engine: more than %zu world slots; raise World::MAX_SLOTS\n", MAX_SLOTS);
    std::abort();
  }
  return index;
}

World::HolderBase* World::Make(std::size_t index, std::unique_ptr<HolderBase> holder) {
  if (!_slots[index]) {  // a state's constructor may already have made it through a nested Get
    _slots[index] = std::move(holder);
    _order.push_back(index);
  }
  return _slots[index].get();
}

World& World::Fallback() {
  // Only the main thread makes a world current: a worker that finds none would make the process's
  // world beside the main thread's work, or switch the main thread's world under it.
  HN_ASSERT(std::this_thread::get_id() == MainThread());
  World*& world = ProcessWorld();
  if (!world) world = new World();
  _current = world;
  return *world;
}

}  // namespace engine
