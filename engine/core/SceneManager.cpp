/*
 * Keeps the current world's scenes and loads, switches and unloads them. Build turns a name into a
 * scene, from a registered builder or a JSON file, and Unload tears one down; the synchronous
 * calls go straight to these, while the asynchronous ones queue a request that ProcessPending
 * later runs through the same paths. The lists, the active scene and the builders sit in one State
 * per world. The keep-alive scene is held apart from the loaded list, so a Single load leaves it
 * alone.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct PendingOp {
  // True runs Build, false runs UnloadScene, which takes no mode.
  bool load;
  std::string name;
  ELoadSceneMode mode;
  // Shared with the caller, who may drop its copy before the request is run.
  std::shared_ptr<AsyncOperation> op;
};

struct State {
  std::vector<std::unique_ptr<Scene>> scenes;  // load order
  std::unique_ptr<Scene> keepAlive;
  Scene* active = nullptr;
  // Ids start at 1 because the keep-alive scene takes 0.
  int nextId = 1;
  std::map<std::string, SceneManager::SceneBuilder, std::less<>> builders;
  std::filesystem::path folder;
  std::vector<PendingOp> pending;
};

State& S() { return World::Current().Get<State>(); }

// With no folder set, "Gate" becomes scenes/Gate.json under the assets root.
std::filesystem::path FileOf(std::string_view name) {
  std::filesystem::path folder = S().folder.empty() ? Assets::Root() / "scenes" : S().folder;
  return folder / (std::string(name) + ".json");
}

// Parents are visited before their children, and an object that is skipped hides its whole
// subtree. Objects being destroyed are skipped even when inactive ones are asked for.
void VisitTree(SceneObject& o, const std::function<void(SceneObject&)>& visit, bool includeInactive) {
  if (!includeInactive && !o.ActiveInHierarchy()) return;
  if (o.IsDestroying()) return;
  visit(o);
  // Index walk: a visit may add children.
  for (std::size_t i = 0; i < o.Children().size(); ++i) VisitTree(*o.Children()[i], visit, includeInactive);
}

}  // namespace

Scene& SceneManager::CreateScene(std::string name) {
  State& s = S();
  s.scenes.push_back(std::make_unique<Scene>(std::move(name), s.nextId++));
  Scene& scene = *s.scenes.back();
  scene._loaded = true;
  if (!s.active) SetActiveScene(scene);
  return scene;
}

bool SceneManager::SceneExists(std::string_view name) {
  return S().builders.count(name) > 0 || std::filesystem::exists(FileOf(name));
}

Scene* SceneManager::Build(std::string_view name, ELoadSceneMode mode) {
  // Builders, creation calls and the loaded callbacks call into components.
  Lifecycle::CallScope scope;
  State& s = S();
  auto builder = s.builders.find(name);
  std::filesystem::path file = FileOf(name);
  // A builder wins over a file of the same name. This check comes before the old scenes are
  // unloaded, so an unknown name leaves them as they are.
  if (builder == s.builders.end() && !std::filesystem::exists(file)) {
    Log::Error("scene \"{}\" not found: no builder and no file {}", name, file.string());
    return nullptr;
  }
  if (mode == ELoadSceneMode::Single) {
    // The pointers are copied first because Unload erases from s.scenes, which would break a loop
    // over that list.
    std::vector<Scene*> old;
    for (const auto& sc : s.scenes) old.push_back(sc.get());
    for (Scene* sc : old) Unload(*sc);
  }
  s.scenes.push_back(std::make_unique<Scene>(std::string(name), s.nextId++));
  Scene* scene = s.scenes.back().get();
  bool ok = true;
  if (builder != s.builders.end()) {
    // Objects the builder makes are activated together by ActivateTrees once it has finished. The
    // exception is caught in between so that Resume still matches this Suspend.
    Lifecycle::Suspend();
    try {
      builder->second(*scene);
    } catch (const std::exception& e) {
      Log::Error("scene \"{}\" builder threw: {}", name, e.what());
      ok = false;
    }
    Lifecycle::Resume();
    if (ok) Lifecycle::ActivateTrees(scene->GetRootObjects());
  } else {
    ok = SceneFile::LoadFile(*scene, file);
  }
  if (!ok) {
    // Throws away what was built so far. In Single mode the earlier scenes are already gone by
    // now.
    Unload(*scene);
    return nullptr;
  }
  scene->_loaded = true;
  // An additive scene becomes active only when there is no active scene. This happens before
  // OnSceneLoaded, so after a Single load its handlers already find the new scene active.
  if (mode == ELoadSceneMode::Single || !s.active) SetActiveScene(*scene);
  OnSceneLoaded.Raise(*scene, mode);
  return scene;
}

bool SceneManager::LoadScene(std::string_view name, ELoadSceneMode mode) { return Build(name, mode) != nullptr; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, ELoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back({true, std::string(name), mode, op});
  return op;
}

void SceneManager::Unload(Scene& scene) {
  State& s = S();
  // Copied because the scene is freed before OnSceneUnloaded passes its name on.
  std::string name = scene.GetName();
  {
    // The destroyed roots go to the graveyard, freed when the outermost scope ends (before the scene
    // goes, unless this unload runs inside a larger scope).
    Lifecycle::CallScope scope;
    Lifecycle::DestroyImmediate(scene.GetRootObjects());
    // Called for its side effect: reading the list takes out the roots that were just destroyed.
    scene.Roots();
  }
  auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it == s.scenes.end()) return;
  bool wasActive = s.active == &scene;
  // The scene leaves the list but stays alive in this local, so handlers of OnActiveSceneChanged
  // get a valid old pointer while look-ups by name no longer find it.
  std::unique_ptr<Scene> owned = std::move(*it);
  s.scenes.erase(it);
  owned->_loaded = false;
  if (wasActive) {
    // The oldest scene left takes over: with A, B and C loaded and A active, unloading A makes B
    // active. With none left, handlers receive null.
    Scene* next = s.scenes.empty() ? nullptr : s.scenes.front().get();
    s.active = next;
    OnActiveSceneChanged.Raise(owned.get(), next);
  }
  owned.reset();
  OnSceneUnloaded.Raise(name);
}

bool SceneManager::UnloadScene(std::string_view name) {
  Scene* scene = GetSceneByName(name);
  if (!scene) {
    Log::Error("scene \"{}\" cannot be unloaded: it is not loaded", name);
    return false;
  }
  Unload(*scene);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back({false, std::string(name), ELoadSceneMode::Additive, op});
  return op;
}

void SceneManager::ProcessPending() {
  State& s = S();
  if (s.pending.empty()) return;
  Lifecycle::CallScope scope;
  std::vector<PendingOp> batch;
  // Emptying the queue first means that a request made by a callback or handler during this loop
  // waits for the next call.
  batch.swap(s.pending);
  for (PendingOp& p : batch) {
    // The result and the done flag are set before OnCompleted is raised, so callbacks can read
    // both.
    p.op->_succeeded = p.load ? Build(p.name, p.mode) != nullptr : UnloadScene(p.name);
    p.op->_done = true;
    p.op->OnCompleted.Raise();
    p.op->OnCompleted.Clear();
  }
}

Scene* SceneManager::GetActiveScene() { return S().active; }

bool SceneManager::SetActiveScene(Scene& scene) {
  Lifecycle::CallScope scope;
  State& s = S();
  // The keep-alive scene can never be the active one.
  if (&scene == s.keepAlive.get()) return false;
  if (s.active == &scene) return true;
  Scene* old = s.active;
  s.active = &scene;
  OnActiveSceneChanged.Raise(old, &scene);
  return true;
}

// Names need not be unique; the scene loaded first wins.
Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (const auto& sc : S().scenes)
    if (sc->GetName() == name) return sc.get();
  return nullptr;
}

int SceneManager::SceneCount() { return static_cast<int>(S().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
  auto& v = S().scenes;
  if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
  return v[static_cast<std::size_t>(index)].get();
}

Scene& SceneManager::KeepAliveScene() {
  State& s = S();
  if (!s.keepAlive) {
    s.keepAlive = std::make_unique<Scene>(KEEP_ALIVE_SCENE, 0);
    s.keepAlive->_loaded = true;
  }
  return *s.keepAlive;
}

// Moves the whole tree, since a child belongs to its parent and cannot change scene alone.
// Ownership passes from one root list to the other, so nothing is destroyed or rebuilt.
void SceneManager::DontDestroyOnLoad(SceneObject& object) {
  SceneObject* root = &object;
  while (root->GetParent()) root = root->GetParent();
  Scene& target = KeepAliveScene();
  Scene* from = root->GetScene();
  if (from == &target) return;
  auto& roots = from->_roots;
  auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == root; });
  if (it == roots.end()) return;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  roots.erase(it);
  // Every object stores its own scene pointer, so each descendant has to be updated too.
  std::vector<SceneObject*> stack{owned.get()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->_scene = &target;
    for (const auto& c : o->Children()) stack.push_back(c.get());
  }
  target._roots.push_back(std::move(owned));
}

void SceneManager::RegisterSceneBuilder(std::string name, SceneBuilder builder) {
  S().builders[std::move(name)] = std::move(builder);
}

void SceneManager::SetSceneFolder(std::filesystem::path folder) { S().folder = std::move(folder); }
std::filesystem::path SceneManager::SceneFolder() {
  return S().folder.empty() ? Assets::Root() / "scenes" : S().folder;
}

void SceneManager::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) {
  State& s = S();
  // Sizes are read again on each pass because a visit may add scenes or roots.
  for (std::size_t i = 0; i < s.scenes.size(); ++i) {
    Scene& sc = *s.scenes[i];
    for (std::size_t r = 0; r < sc.Roots().size(); ++r) VisitTree(*sc.Roots()[r], visit, includeInactive);
  }
  if (s.keepAlive)
    for (std::size_t r = 0; r < s.keepAlive->Roots().size(); ++r)
      VisitTree(*s.keepAlive->Roots()[r], visit, includeInactive);
}

// Queued requests are dropped without completing. Scenes go newest first, so when the oldest is
// active, the active scene does not hop from one to the next on the way.
void SceneManager::Reset() {
  State& s = S();
  s.pending.clear();
  while (!s.scenes.empty()) Unload(*s.scenes.back());
  if (s.keepAlive) {
    {
      // The scope must close before the keep-alive scene is freed below, because destroyed roots
      // wait in the graveyard until the outermost scope ends.
      Lifecycle::CallScope scope;
      Lifecycle::DestroyImmediate(s.keepAlive->GetRootObjects());
      s.keepAlive->Roots();
    }
    s.keepAlive.reset();
  }
  s.active = nullptr;
  s.builders.clear();
  s.folder.clear();
}

}  // namespace engine
