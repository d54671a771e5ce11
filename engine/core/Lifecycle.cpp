#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <exception>
#include <span>
#include <unordered_set>
#include <vector>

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

struct DelayedDestroy {
  ObjectHandle handle;
  double at;
};

struct State {
  std::vector<Component*> live;
  std::size_t holes = 0;
  int walking = 0;
  std::vector<ObjectHandle> pendingStart;
  std::vector<ObjectHandle> destroyQueue;
  std::vector<DelayedDestroy> delayed;
  int suspended = 0;
  int depth = 0;
  std::vector<std::unique_ptr<SceneObject>> graveObjects;
  std::vector<std::unique_ptr<Component>> graveComponents;
};

State& S() { return World::Current().Get<State>(); }

template <typename F>
void Guarded(Component& c, const char* what, F&& call) {
  Lifecycle::CallScope scope;
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("{} of {} on \"{}\" threw: {}", what, c.GetType().Name(), c.GetName(), e.what());
  } catch (...) {
    Log::Error("{} of {} on \"{}\" threw", what, c.GetType().Name(), c.GetName());
  }
}

}  // namespace

void Lifecycle::Compact() {
  State& s = S();
  if (s.walking > 0 || s.holes == 0) return;
  auto& v = s.live;
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
  for (std::size_t i = 0; i < v.size(); ++i) v[i]->_liveIndex = static_cast<int>(i);
  s.holes = 0;
}

Lifecycle::CallScope::CallScope() { ++S().depth; }
Lifecycle::CallScope::~CallScope() {
  if (--S().depth == 0) EmptyGraveyard();
}

void Lifecycle::EmptyGraveyard() {
  State& s = S();
  while (!s.graveObjects.empty() || !s.graveComponents.empty()) {
    auto objects = std::move(s.graveObjects);
    auto components = std::move(s.graveComponents);
    s.graveObjects.clear();
    s.graveComponents.clear();
  }
}

namespace {

// Without recursion, so that no depth of tree runs out of stack.
void CollectPreOrder(SceneObject& root, std::vector<ObjectHandle>& out) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    out.push_back(o->GetHandle());
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
  }
}

std::vector<ObjectHandle> ComponentHandles(const SceneObject& o) {
  std::vector<ObjectHandle> out;
  out.reserve(o.Components().size());
  for (const auto& c : o.Components()) out.push_back(c->GetHandle());
  return out;
}

}  // namespace

void Lifecycle::Sync(Component& c) {
  if (!c._receivesCalls || S().suspended > 0) return;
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
    c._liveIndex = static_cast<int>(s.live.size());
    s.live.push_back(&c);
    if (!c._started) s.pendingStart.push_back(c.GetHandle());
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  } else if (!want && c._live) {
    State& s = S();
    c._live = false;
    s.live[static_cast<std::size_t>(c._liveIndex)] = nullptr;
    c._liveIndex = -1;
    // Squeezed once holes are half the list, so that disabling many components stays linear.
    if (++s.holes * 2 >= s.live.size()) Compact();
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Lifecycle::RefreshActive(SceneObject& root) {
  CallScope scope;
  // Flags first for the whole subtree, then the calls, over a snapshot of handles.
  std::vector<ObjectHandle> changed;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    bool parentActive = o->GetParent() ? o->GetParent()->ActiveInHierarchy() : true;
    bool now = o->ActiveSelf() && parentActive;
    if (now == o->_activeInHierarchy && o != &root) continue;
    if (now != o->_activeInHierarchy) changed.push_back(o->GetHandle());
    o->_activeInHierarchy = now;
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
  }
  for (ObjectHandle h : changed) {
    auto* o = dynamic_cast<SceneObject*>(Object::FromHandle(h));
    if (!o) continue;
    for (ObjectHandle ch : ComponentHandles(*o)) {
      auto* c = dynamic_cast<Component*>(Object::FromHandle(ch));
      if (!c) continue;
      if (!o->ActiveInHierarchy()) Routines::StopAllOwnedBy(*c);
      Sync(*c);
    }
  }
}

void Lifecycle::ActivateTree(SceneObject& root) {
  CallScope scope;
  std::vector<ObjectHandle> order;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    bool parentActive = o->GetParent() ? o->GetParent()->ActiveInHierarchy() : true;
    o->_activeInHierarchy = o->ActiveSelf() && parentActive;
    order.push_back(o->GetHandle());
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
  }
  for (ObjectHandle h : order) {
    auto* o = dynamic_cast<SceneObject*>(Object::FromHandle(h));
    if (!o) continue;
    for (ObjectHandle ch : ComponentHandles(*o))
      if (auto* c = dynamic_cast<Component*>(Object::FromHandle(ch))) Sync(*c);
  }
}

void Lifecycle::Reparent(SceneObject& object, SceneObject* newParent) {
  Scene* oldScene = object.GetScene();
  auto& from = object._parent ? object._parent->_children : oldScene->_roots;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == from.end()) return;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  from.erase(it);
  Scene* newScene = newParent ? newParent->GetScene() : oldScene;
  object._parent = newParent;
  if (newParent)
    newParent->_children.push_back(std::move(owned));
  else
    newScene->_roots.push_back(std::move(owned));
  if (newScene != oldScene) {
    std::vector<SceneObject*> stack{&object};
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
  SceneObject* one[] = {&object};
  DestroyImmediate(std::span<SceneObject* const>(one));
}

void Lifecycle::DestroyImmediate(std::span<SceneObject* const> objects) {
  CallScope scope;  // keeps every object of the batch in memory until the last one is done
  std::vector<SceneObject*> leaving;
  for (SceneObject* o : objects)
    if (Object::FromHandle(o->GetHandle()) == o && Dismantle(*o)) leaving.push_back(o);
  if (leaving.empty()) return;
  // The objects leave their parents' (or scenes') lists in one pass per list, so that a scene's
  // many roots go in linear time.
  std::unordered_set<const SceneObject*> gone(leaving.begin(), leaving.end());
  std::vector<std::vector<std::unique_ptr<SceneObject>>*> lists;
  std::unordered_set<const void*> seen;
  for (SceneObject* o : leaving) {
    auto* from = o->_parent ? &o->_parent->_children : &o->GetScene()->_roots;
    if (seen.insert(from).second) lists.push_back(from);
  }
  for (auto* list : lists) {
    for (auto& p : *list)
      if (gone.contains(p.get())) S().graveObjects.push_back(std::move(p));
    std::erase(*list, nullptr);
  }
}

bool Lifecycle::Dismantle(SceneObject& object) {
  if (object._destroying) return false;
  std::vector<ObjectHandle> subtree;
  CollectPreOrder(object, subtree);
  std::vector<ObjectHandle> components;
  for (ObjectHandle h : subtree) {
    auto* o = static_cast<SceneObject*>(Object::FromHandle(h));
    o->_destroying = true;
    for (ObjectHandle ch : ComponentHandles(*o)) components.push_back(ch);
  }
  for (ObjectHandle ch : components) {
    auto* c = dynamic_cast<Component*>(Object::FromHandle(ch));
    if (!c) continue;
    c->_destroying = true;
    Routines::StopAllOwnedBy(*c);
    Sync(*c);
  }
  for (ObjectHandle ch : components) {
    auto* c = dynamic_cast<Component*>(Object::FromHandle(ch));
    if (c && c->_created) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  if (!Object::FromHandle(object.GetHandle())) return false;
  for (ObjectHandle h : subtree) {
    auto* o = static_cast<SceneObject*>(Object::FromHandle(h));
    if (!o) continue;
    for (const auto& c : o->_components) c->ReleaseHandle();
    o->ReleaseHandle();
  }
  return true;
}

void Lifecycle::QueueDestroy(Object& object) { S().destroyQueue.push_back(object.GetHandle()); }

void Lifecycle::FlushDestroyQueue() {
  CallScope scope;
  State& s = S();
  double now = Time::GameTime();
  for (std::size_t i = 0; i < s.delayed.size();) {
    if (s.delayed[i].at <= now) {
      s.destroyQueue.push_back(s.delayed[i].handle);
      s.delayed.erase(s.delayed.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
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
  CallScope scope;
  State& s = S();
  while (!s.pendingStart.empty()) {
    std::vector<ObjectHandle> batch;
    batch.swap(s.pendingStart);
    for (ObjectHandle h : batch) {
      auto* c = static_cast<Component*>(Object::FromHandle(h));
      if (!c || !c->_live || c->_started) continue;
      c->_started = true;
      Guarded(*c, "OnStart", [&] { c->OnStart(); });
    }
  }
}

namespace {
template <typename F>
void Walk(const char* what, F&& call) {
  Lifecycle::CallScope scope;
  State& s = S();
  ++s.walking;
  std::size_t n = s.live.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = s.live[i];
    if (c && c->IsActiveAndEnabled()) Guarded(*c, what, [&] { call(*c); });
  }
  --s.walking;
}
}  // namespace

// The walks call only started components, so OnStart always comes first.
void Lifecycle::CallPhysicsStep() {
  Walk("OnPhysicsStep", [](Component& c) {
    if (c._started) c.OnPhysicsStep();
  });
  Compact();
}
void Lifecycle::CallUpdate() {
  Walk("OnUpdate", [](Component& c) {
    if (c._started) c.OnUpdate();
  });
  Compact();
}
void Lifecycle::CallLateUpdate() {
  Walk("OnLateUpdate", [](Component& c) {
    if (c._started) c.OnLateUpdate();
  });
  Compact();
}
void Lifecycle::BroadcastApplicationPause(bool paused) {
  Walk("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
  Compact();
}
void Lifecycle::BroadcastApplicationQuit() {
  Walk("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
  Compact();
}

void Lifecycle::Suspend() { ++S().suspended; }
void Lifecycle::Resume() {
  if (S().suspended > 0) --S().suspended;
}
bool Lifecycle::IsSuspended() { return S().suspended > 0; }
std::size_t Lifecycle::LiveCount() { return S().live.size() - S().holes; }

void Lifecycle::Reset() {
  State& s = S();
  s.live.clear();
  s.holes = 0;
  s.walking = 0;
  s.pendingStart.clear();
  s.destroyQueue.clear();
  s.delayed.clear();
  s.suspended = 0;
  s.depth = 0;
  s.graveObjects.clear();
  s.graveComponents.clear();
}

void Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0.0f)
    S().delayed.push_back({object->GetHandle(), Time::GameTime() + delaySeconds});
  else
    Lifecycle::QueueDestroy(*object);
}

void DestroyImmediate(Object* object) {
  if (auto* so = dynamic_cast<SceneObject*>(object))
    Lifecycle::DestroyImmediate(*so);
  else if (auto* c = dynamic_cast<Component*>(object))
    Lifecycle::DestroyImmediate(*c);
}

}  // namespace engine
