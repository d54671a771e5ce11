#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A destruction that falls due once game time reaches `at`.
struct DelayedDestroy {
  ObjectHandle handle;
  double at;
};

// The components of one phase that share an execution order, in the order they joined it. A
// component that leaves leaves a hole; holes are closed up in one pass when no walk of the phase is
// running.
struct PhaseBucket {
  int order = 0;
  std::vector<Component*> items;
  std::size_t holes = 0;
  std::size_t walkEnd = 0;  // the running walk covers items[0, walkEnd): those there when it began
};

// The components of one phase, a bucket per execution order in use, by ascending order. Buckets
// stay (in memory and in place) until the world resets, so a walk keeps its place across a bucket
// made meanwhile.
struct PhaseList {
  std::vector<std::unique_ptr<PhaseBucket>> buckets;
  PhaseBucket* last = nullptr;  // the bucket joined or left last: most components share one order
  std::size_t members = 0;      // components in the phase, holes not counted
  // A count, since a call made by a walk may start another walk of the same list.
  int walking = 0;

  PhaseBucket* Find(int order) {
    if (last && last->order == order) return last;
    for (auto& b : buckets)
      if (b->order == order) return last = b.get();
    return nullptr;
  }
  PhaseBucket& Bucket(int order) {
    if (last && last->order == order) return *last;
    auto at = buckets.begin();
    while (at != buckets.end() && (*at)->order < order) ++at;
    if (at != buckets.end() && (*at)->order == order) return *(last = at->get());
    auto made = std::make_unique<PhaseBucket>();
    made->order = order;
    return *(last = buckets.insert(at, std::move(made))->get());
  }
};

// The lists RefreshActive works with, one set per nesting level (an OnEnable may activate another
// object), kept between calls so that activating a pooled object allocates nothing.
struct RefreshScratch {
  std::vector<ObjectHandle> changed;
  std::vector<SceneObject*> stack;
  std::vector<ObjectHandle> components;
};

// A component to be called by execution order: its order, its place in the walk that met it
// (which breaks ties, so that a plain sort keeps the walk's order and needs no buffer), its handle.
struct Ordered {
  int order;
  std::uint32_t place;
  ObjectHandle handle;
  bool operator<(const Ordered& o) const { return order != o.order ? order < o.order : place < o.place; }
};

// ActivateTrees' lists, one set per nesting level, for the same reason.
struct ActivateScratch {
  std::vector<SceneObject*> stack;
  std::vector<Ordered> components;
};

struct State {
  std::array<PhaseList, LIFECYCLE_PHASES> phases;
  std::vector<std::unique_ptr<RefreshScratch>> refreshScratch;
  std::vector<std::unique_ptr<ActivateScratch>> activateScratch;
  int activateDepth = 0;
  std::vector<SceneObject*> reparentStack;  // Reparent's walk of a subtree moved to another scene
  int refreshDepth = 0;
  std::size_t live = 0;
  std::vector<ObjectHandle> pendingStart;
  int pendingOrder = 0;                  // the execution order of the first pending start
  bool pendingMixed = false;             // pending starts of more than one execution order: sort them
  std::vector<ObjectHandle> startBatch;  // the starts being run; its room passes back and forth
  std::vector<Ordered> sortScratch;      // SortByOrder's, kept with its room
  std::vector<ObjectHandle> destroyQueue;
  std::vector<DelayedDestroy> delayed;
  int suspended = 0;
  // Number of open call scopes; the graveyard is emptied when it returns to 0.
  int depth = 0;
  std::vector<std::unique_ptr<SceneObject>> graveObjects;
  std::vector<std::unique_ptr<Component>> graveComponents;
};

State& S() { return World::Current().Get<State>(); }

constexpr std::size_t Index(ELifecyclePhase p) { return static_cast<std::size_t>(p); }

// Logs what a component's call throws and goes on, so one failing component does not stop the
// others. The callers set their flags before the call, so a call that threw still counts as made:
// an OnStart that throws is not run again.
template <typename F>
void Guarded(Component& c, const char* what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("{} of {} on \"{}\" threw: {}", what, c.GetType().Name(), c.GetName(), e.what());
  } catch (...) {
    Log::Error("{} of {} on \"{}\" threw", what, c.GetType().Name(), c.GetName());
  }
}

}  // namespace

// The phase lists' work on components' private bookkeeping.
struct LifecycleLists {
  static int OrderOf(Component& c) {
    if (!c._orderRead) {
      c._executionOrder = static_cast<std::int16_t>(std::clamp(c.ExecutionOrder(), -32768, 32767));
      c._orderRead = true;
    }
    return c._executionOrder;
  }

  static void Compact(const PhaseList& list, PhaseBucket& bucket, std::size_t phase) {
    if (list.walking > 0 || bucket.holes == 0) return;
    std::size_t kept = 0;
    for (Component* c : bucket.items) {
      if (!c) continue;
      c->_phaseSlots[phase] = static_cast<std::int32_t>(kept);
      bucket.items[kept++] = c;
    }
    HN_ASSERT(kept + bucket.holes == bucket.items.size());
    bucket.items.resize(kept);
    bucket.holes = 0;
  }

  static void Join(State& s, Component& c, std::size_t phase) {
    HN_ASSERT(c._phaseSlots[phase] < 0);
    PhaseList& list = s.phases[phase];
    PhaseBucket& bucket = list.Bucket(OrderOf(c));
    c._phaseSlots[phase] = static_cast<std::int32_t>(bucket.items.size());
    bucket.items.push_back(&c);
    ++list.members;
  }

  static void Leave(State& s, Component& c, std::size_t phase) {
    std::int32_t slot = c._phaseSlots[phase];
    if (slot < 0) return;
    PhaseList& list = s.phases[phase];
    PhaseBucket* bucket = list.Find(c._executionOrder);  // read when it joined
    HN_ASSERT(bucket && static_cast<std::size_t>(slot) < bucket->items.size() &&
              bucket->items[static_cast<std::size_t>(slot)] == &c);
    bucket->items[static_cast<std::size_t>(slot)] = nullptr;
    c._phaseSlots[phase] = -1;
    ++bucket->holes;
    HN_ASSERT(list.members > 0);
    --list.members;
    if (bucket->holes * 2 > bucket->items.size()) Compact(list, *bucket, phase);
  }

  // Sorts handles of components by execution order, keeping their order among equals; the common
  // case, all of one order, costs a look at each.
  static void SortByOrder(std::vector<ObjectHandle>& handles, std::vector<Ordered>& scratch) {
    if (handles.size() < 2) return;
    scratch.clear();
    bool sorted = true;
    for (ObjectHandle h : handles) {
      auto* c = static_cast<Component*>(Object::FromHandle(h));
      const int order = c ? OrderOf(*c) : 0;
      if (!scratch.empty() && order < scratch.back().order) sorted = false;
      scratch.push_back({order, static_cast<std::uint32_t>(scratch.size()), h});
    }
    if (sorted) return;
    std::sort(scratch.begin(), scratch.end());
    for (std::size_t i = 0; i < handles.size(); ++i) handles[i] = scratch[i].handle;
  }

  // Walks one phase's list as it was when the walk began: components that join meanwhile wait for
  // the next walk, components that leave meanwhile are skipped.
  template <typename F>
  static void Walk(ELifecyclePhase phase, const char* what, bool startedOnly, F&& call);
};

namespace {
// Frees what was destroyed; destructors that destroy more are handled by the loop.
void EmptyGraveyard(State& s) {
  while (!s.graveObjects.empty() || !s.graveComponents.empty()) {
    // Both lists are taken out before anything is freed, so a destructor that destroys more adds
    // to the state's lists and not to a vector being torn down. At the end of each pass the
    // components go before the objects, in reverse order of declaration.
    auto objects = std::move(s.graveObjects);
    auto components = std::move(s.graveComponents);
    s.graveObjects.clear();
    s.graveComponents.clear();
  }
}
}  // namespace

// A scope belongs to the world that was current when it opened, also if the world is switched
// inside it.
Lifecycle::CallScope::CallScope() : _state(&S()) { ++static_cast<State*>(_state)->depth; }
Lifecycle::CallScope::~CallScope() {
  auto* s = static_cast<State*>(_state);
  HN_ASSERT(s->depth > 0);
  // Nested scopes only lower the count; the one that brings it to 0 frees.
  if (--s->depth == 0) EmptyGraveyard(*s);
}

// Moves the dead entries to the graveyard and closes the gaps, keeping the order of the living.
// `dead` must be the counter that belongs to `list`; it is checked against what was found and set
// back to 0.
void Lifecycle::Sweep(std::vector<std::unique_ptr<SceneObject>>& list, std::size_t& dead) {
  State& s = S();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->_dead)
      s.graveObjects.push_back(std::move(list[i]));
    else if (i != kept)
      list[kept++] = std::move(list[i]);
    else
      ++kept;
  }
  HN_ASSERT(list.size() - kept == dead);
  list.resize(kept);
  dead = 0;
  // Outside any scope no closing scope would follow to free them, so it is done here.
  if (s.depth == 0) EmptyGraveyard(s);
}

void Lifecycle::MarkDead(SceneObject& object) {
  object._dead = true;
  auto& list = object._parent ? object._parent->_children : object._scene->_roots;
  std::size_t& dead = object._parent ? object._parent->_deadChildren : object._scene->_deadRoots;
  ++dead;
  // In a list of 4 the third death triggers the sweep (6 > 4); until then destroying costs no pass
  // over the siblings.
  if (dead * 2 > list.size()) Sweep(list, dead);
}

namespace {

// Without recursion, so that no depth of tree runs out of stack.
void CollectPreOrder(SceneObject& root, std::vector<ObjectHandle>& out) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    out.push_back(o->GetHandle());
    const auto& children = o->Children();
    // Pushed last to first, so that the first child is popped first and its whole subtree comes
    // before the second child.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

}  // namespace

void Lifecycle::Sync(Component& c) {
  if (!c._receivesCalls) return;
  World::Scope inItsWorld(c.GetWorld());
  if (S().suspended > 0) return;
  CallScope scope;
  SceneObject& o = c.GetSceneObject();
  if (!c._created && o.ActiveInHierarchy() && !c._destroying) {
    c._created = true;
    Guarded(c, "OnCreate", [&] { c.OnCreate(); });
  }
  bool want = c._created && c._enabled && o.ActiveInHierarchy() && !c._destroying;
  if (want && !c._live) {
    State& s = S();
    c._live = true;
    ++s.live;
    for (std::size_t p = 0; p < LIFECYCLE_PHASES; ++p)
      if (c._phases & (1u << p)) LifecycleLists::Join(s, c, p);
    if (!c._started) {
      const int order = LifecycleLists::OrderOf(c);
      if (s.pendingStart.empty())
        s.pendingOrder = order;
      else if (order != s.pendingOrder)
        s.pendingMixed = true;
      s.pendingStart.push_back(c.GetHandle());
    }
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  } else if (!want && c._live) {
    State& s = S();
    c._live = false;
    HN_ASSERT(s.live > 0);
    --s.live;
    for (std::size_t p = 0; p < LIFECYCLE_PHASES; ++p) LifecycleLists::Leave(s, c, p);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Lifecycle::LeavePhase(Component& c, ELifecyclePhase phase) {
  c._phases = static_cast<std::uint8_t>(c._phases & ~(1u << Index(phase)));
  LifecycleLists::Leave(c.GetWorld().Get<State>(), c, Index(phase));
}

namespace {
// One level deeper for the scope of a walk, so that a walk started from inside another (a component
// activating objects from its OnEnable) takes scratch lists of its own.
struct NestingLevel {
  int& depth;
  explicit NestingLevel(int& d) : depth(d) { ++depth; }
  ~NestingLevel() { --depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};
}  // namespace

void Lifecycle::RefreshActive(SceneObject& root) {
  World::Scope inItsWorld(root.GetWorld());
  CallScope scope;
  State& state = S();
  if (static_cast<std::size_t>(state.refreshDepth) >= state.refreshScratch.size())
    state.refreshScratch.push_back(std::make_unique<RefreshScratch>());
  RefreshScratch& scratch = *state.refreshScratch[static_cast<std::size_t>(state.refreshDepth)];
  NestingLevel level(state.refreshDepth);
  // Flags first for the whole subtree, then the calls, over a snapshot of handles.
  std::vector<ObjectHandle>& changed = scratch.changed;
  std::vector<SceneObject*>& stack = scratch.stack;
  changed.clear();
  stack.clear();
  stack.push_back(&root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    bool parentActive = o->GetParent() ? o->GetParent()->ActiveInHierarchy() : true;
    bool now = o->ActiveSelf() && parentActive;
    if (now == o->_activeInHierarchy && o != &root) continue;
    if (now != o->_activeInHierarchy) changed.push_back(o->GetHandle());
    o->_activeInHierarchy = now;
    const auto& children = o->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
  for (ObjectHandle h : changed) {
    auto* o = static_cast<SceneObject*>(Object::FromHandle(h));
    if (!o) continue;
    scratch.components.clear();
    for (const auto& c : o->Components()) scratch.components.push_back(c->GetHandle());
    for (ObjectHandle ch : scratch.components) {
      auto* c = static_cast<Component*>(Object::FromHandle(ch));
      if (!c) continue;
      if (!o->ActiveInHierarchy()) Routines::StopAllOwnedBy(*c);
      Sync(*c);
    }
  }
}

void Lifecycle::ActivateTree(SceneObject& root) {
  SceneObject* roots[] = {&root};
  ActivateTrees(roots);
}

void Lifecycle::ActivateTrees(std::span<SceneObject* const> roots) {
  if (roots.empty()) return;
  World::Scope inTheirWorld(roots.front()->GetWorld());
  CallScope scope;
  State& state = S();
  if (static_cast<std::size_t>(state.activateDepth) >= state.activateScratch.size())
    state.activateScratch.push_back(std::make_unique<ActivateScratch>());
  ActivateScratch& scratch = *state.activateScratch[static_cast<std::size_t>(state.activateDepth)];
  NestingLevel level(state.activateDepth);
  // Flags first for every tree, in hierarchy order, and the components met on the way; then the
  // calls, component by component in execution order, hierarchy order among equals.
  std::vector<SceneObject*>& stack = scratch.stack;
  std::vector<Ordered>& components = scratch.components;
  components.clear();
  bool sorted = true;
  for (SceneObject* root : roots) {
    stack.assign(1, root);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      bool parentActive = o->GetParent() ? o->GetParent()->ActiveInHierarchy() : true;
      o->_activeInHierarchy = o->ActiveSelf() && parentActive;
      for (const auto& c : o->Components()) {
        const int order = LifecycleLists::OrderOf(*c);
        if (!components.empty() && order < components.back().order) sorted = false;
        components.push_back({order, static_cast<std::uint32_t>(components.size()), c->GetHandle()});
      }
      const auto& children = o->Children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
  }
  if (!sorted) std::sort(components.begin(), components.end());
  for (const Ordered& o : components)
    if (auto* c = static_cast<Component*>(Object::FromHandle(o.handle))) Sync(*c);
}

void Lifecycle::Reparent(SceneObject& object, SceneObject* newParent) {
  Scene* oldScene = object.GetScene();
  auto& from = object._parent ? object._parent->_children : oldScene->_roots;
  // Objects are mostly moved soon after they were made: search from the back.
  auto it = std::find_if(from.rbegin(), from.rend(), [&](const auto& p) { return p.get() == &object; });
  if (it == from.rend()) return;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  from.erase(std::next(it).base());
  Scene* newScene = newParent ? newParent->GetScene() : oldScene;
  object._parent = newParent;
  if (newParent)
    newParent->_children.push_back(std::move(owned));
  else
    newScene->_roots.push_back(std::move(owned));
  if (newScene != oldScene) {
    std::vector<SceneObject*>& stack = object.GetWorld().Get<State>().reparentStack;
    stack.assign(1, &object);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      o->_scene = newScene;
      for (const auto& c : o->Children()) stack.push_back(c.get());
    }
  }
  RefreshActive(object);
}

void Lifecycle::DestroyImmediate(Component& c) {
  if (c._destroying) return;
  if (dynamic_cast<Transform*>(&c)) {
    Log::Error("a Transform cannot be destroyed; destroy its object \"{}\" instead", c.GetName());
    return;
  }
  World::Scope inItsWorld(c.GetWorld());
  CallScope scope;
  c._destroying = true;
  Routines::StopAllOwnedBy(c);
  Sync(c);
  if (c._created) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  auto& list = c.GetSceneObject()._components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    c.ReleaseHandle();
    S().graveComponents.push_back(std::move(*it));
    list.erase(it);
  }
}

void Lifecycle::DestroyImmediate(SceneObject& object) {
  if (object._destroying) return;
  World::Scope inItsWorld(object.GetWorld());
  CallScope scope;
  std::vector<ObjectHandle> subtree;
  CollectPreOrder(object, subtree);
  std::vector<ObjectHandle> components;
  for (ObjectHandle h : subtree) {
    auto* o = static_cast<SceneObject*>(Object::FromHandle(h));
    o->_destroying = true;
    for (const auto& c : o->Components()) components.push_back(c->GetHandle());
  }
  for (ObjectHandle ch : components) {
    auto* c = static_cast<Component*>(Object::FromHandle(ch));
    if (!c) continue;
    c->_destroying = true;
    Routines::StopAllOwnedBy(*c);
    Sync(*c);
  }
  for (ObjectHandle ch : components) {
    auto* c = static_cast<Component*>(Object::FromHandle(ch));
    if (c && c->_created) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  if (!Object::FromHandle(object.GetHandle())) return;
  for (ObjectHandle h : subtree) {
    auto* o = static_cast<SceneObject*>(Object::FromHandle(h));
    if (!o) continue;
    for (const auto& c : o->_components) c->ReleaseHandle();
    o->ReleaseHandle();
  }
  // The object stays in its parent's list, marked dead, until the list is next read or half dead;
  // its memory goes when the outermost call scope ends.
  MarkDead(object);
}

void Lifecycle::DestroyImmediate(std::span<SceneObject* const> objects) {
  if (objects.empty()) return;
  World::Scope inTheirWorld(objects.front()->GetWorld());
  CallScope scope;  // keeps every object of the batch in memory until the last one is done
  for (SceneObject* o : objects)
    if (Object::FromHandle(o->GetHandle(), o->GetWorld()) == o) DestroyImmediate(*o);
}

void Lifecycle::QueueDestroy(Object& object) {
  object.GetWorld().Get<State>().destroyQueue.push_back(object.GetHandle());
}

void Lifecycle::FlushDestroyQueue() {
  CallScope scope;
  State& s = S();
  double now = Time::GameTime();
  if (!s.delayed.empty()) {
    std::size_t kept = 0;
    // Due entries move to the queue and the rest slide forward in place. An entry due at 5.0 goes
    // when `now` is 5.0.
    for (const DelayedDestroy& d : s.delayed) {
      if (d.at <= now)
        s.destroyQueue.push_back(d.handle);
      else
        s.delayed[kept++] = d;
    }
    s.delayed.resize(kept);
  }
  // OnDestroy may queue more, which is destroyed in this same flush. The swap sends such additions
  // to an empty queue and not into the batch being walked.
  while (!s.destroyQueue.empty()) {
    std::vector<ObjectHandle> batch;
    batch.swap(s.destroyQueue);
    for (ObjectHandle h : batch) {
      Object* o = Object::FromHandle(h);
      if (auto* so = dynamic_cast<SceneObject*>(o))
        DestroyImmediate(*so);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyImmediate(*c);
    }
  }
}

void Lifecycle::RunPendingStarts() {
  State& s = S();
  if (s.pendingStart.empty()) return;
  CallScope scope;
  // Taken out while it runs: a start that runs the starts again gets a list of its own.
  std::vector<ObjectHandle> batch = std::move(s.startBatch);
  while (!s.pendingStart.empty()) {
    batch.clear();
    batch.swap(s.pendingStart);
    if (std::exchange(s.pendingMixed, false)) LifecycleLists::SortByOrder(batch, s.sortScratch);
    for (ObjectHandle h : batch) {
      auto* c = static_cast<Component*>(Object::FromHandle(h));
      if (!c || !c->_live || c->_started) continue;
      c->_started = true;
      Guarded(*c, "OnStart", [&] { c->OnStart(); });
    }
  }
  batch.clear();
  s.startBatch = std::move(batch);
}

template <typename F>
void LifecycleLists::Walk(ELifecyclePhase phase, const char* what, bool startedOnly, F&& call) {
  State& s = S();
  const std::size_t p = Index(phase);
  PhaseList& list = s.phases[p];
  if (list.members == 0) return;
  Lifecycle::CallScope scope;
  // A walk of the same phase inside this one (a call that runs the phase again) keeps this one's
  // ends; it is rare, so only then does the walk allocate.
  std::vector<std::pair<PhaseBucket*, std::size_t>> outer;
  if (list.walking > 0)
    for (auto& b : list.buckets) outer.emplace_back(b.get(), b->walkEnd);
  for (auto& b : list.buckets) b->walkEnd = b->items.size();
  ++list.walking;
  for (std::size_t at = 0; at < list.buckets.size(); ++at) {
    PhaseBucket* bucket = list.buckets[at].get();
    const std::size_t end = bucket->walkEnd;  // a walk inside this one gives it back as it was
    for (std::size_t i = 0; i < end; ++i) {
      Component* c = bucket->items[i];
      if (!c || (startedOnly && !c->_started)) continue;
      HN_ASSERT(c->_live);
      Guarded(*c, what, [&] { call(*c); });
    }
    bucket->walkEnd = 0;
    // A bucket made meanwhile (for an order new to the phase) waits for the next walk; one made
    // ahead of this bucket has moved it on.
    while (list.buckets[at].get() != bucket) ++at;
  }
  --list.walking;
  for (auto [bucket, end] : outer) bucket->walkEnd = end;
  for (auto& b : list.buckets) Compact(list, *b, p);
}

// The walks call only started components, so OnStart always comes first.
void Lifecycle::CallPhysicsStep() {
  LifecycleLists::Walk(ELifecyclePhase::PhysicsStep, "OnPhysicsStep", true, [](Component& c) { c.OnPhysicsStep(); });
}
void Lifecycle::CallUpdate() {
  LifecycleLists::Walk(ELifecyclePhase::Update, "OnUpdate", true, [](Component& c) { c.OnUpdate(); });
}
void Lifecycle::CallLateUpdate() {
  LifecycleLists::Walk(ELifecyclePhase::LateUpdate, "OnLateUpdate", true, [](Component& c) { c.OnLateUpdate(); });
}
// Broadcasts also reach live components that are still waiting for OnStart, unlike the per-frame
// calls.
void Lifecycle::BroadcastApplicationPause(bool paused) {
  LifecycleLists::Walk(ELifecyclePhase::ApplicationPause, "OnApplicationPause", false,
                       [paused](Component& c) { c.OnApplicationPause(paused); });
}
void Lifecycle::BroadcastApplicationQuit() {
  LifecycleLists::Walk(ELifecyclePhase::ApplicationQuit, "OnApplicationQuit", false,
                       [](Component& c) { c.OnApplicationQuit(); });
}

void Lifecycle::Suspend() { ++S().suspended; }
void Lifecycle::Resume() {
  if (S().suspended > 0) --S().suspended;
}
bool Lifecycle::IsSuspended() { return S().suspended > 0; }
std::size_t Lifecycle::LiveCount() { return S().live; }
std::size_t Lifecycle::PhaseCount(ELifecyclePhase phase) { return S().phases[Index(phase)].members; }

void Lifecycle::Reset() {
  State& s = S();
  for (PhaseList& list : s.phases) list = PhaseList{};
  s.live = 0;
  s.pendingStart.clear();
  s.pendingMixed = false;
  s.destroyQueue.clear();
  s.delayed.clear();
  s.suspended = 0;
  s.depth = 0;
  s.graveObjects.clear();
  s.graveComponents.clear();
}

void Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0.0f) {
    World::Scope inItsWorld(object->GetWorld());  // on its world's clock
    S().delayed.push_back({object->GetHandle(), Time::GameTime() + delaySeconds});
  } else {
    Lifecycle::QueueDestroy(*object);
  }
}

// Null and objects of other kinds match neither cast, so nothing happens.
void DestroyImmediate(Object* object) {
  if (auto* so = dynamic_cast<SceneObject*>(object))
    Lifecycle::DestroyImmediate(*so);
  else if (auto* c = dynamic_cast<Component*>(object))
    Lifecycle::DestroyImmediate(*c);
}

}  // namespace engine
