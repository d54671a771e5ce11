#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/PathFwd.h"
#include "engine/core/Scene.h"

namespace engine {

enum class ELoadSceneMode { Single, Additive };

// The state of an asynchronous scene load or unload. It completes at the start of a later frame.
class AsyncOperation {
 public:
  bool IsDone() const { return _done; }
  bool Succeeded() const { return _succeeded; }
  float Progress() const { return _done ? 1.0f : 0.0f; }
  // Raised once when the operation completes; callbacks added after that are not called.
  Event<> OnCompleted;

 private:
  friend class SceneManager;
  bool _done = false;
  bool _succeeded = false;
};

// Scenes by name. A name resolves to a scene builder registered in code, or else to the file
// <scene folder>/<name>.json. Objects marked to survive loads live in the keep-alive scene.
class SceneManager {
 public:
  static constexpr const char* KEEP_ALIVE_SCENE = "DontDestroyOnLoad";

  // A new empty scene, added to the loaded ones; the first one becomes the active scene.
  static Scene& CreateScene(std::string name);
  static bool LoadScene(std::string_view name, ELoadSceneMode mode = ELoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        ELoadSceneMode mode = ELoadSceneMode::Single);
  static bool UnloadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  // True when the name resolves to a builder or a file.
  static bool SceneExists(std::string_view name);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene& scene);
  static Scene* GetSceneByName(std::string_view name);
  // Loaded scenes in load order, the keep-alive scene excluded.
  static int SceneCount();
  static Scene* GetSceneAt(int index);
  static Scene& KeepAliveScene();
  // Moves the object's root to the keep-alive scene.
  static void DontDestroyOnLoad(SceneObject& object);

  using SceneBuilder = std::function<void(Scene&)>;
  static void RegisterSceneBuilder(std::string name, SceneBuilder builder);
  static void SetSceneFolder(std::filesystem::path folder);
  static std::filesystem::path SceneFolder();

  // Active scene objects of every loaded scene (keep-alive scene last), in hierarchy order.
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false);
  static void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive = false);

  static inline StaticEvent<Scene&, ELoadSceneMode> OnSceneLoaded;
  static inline StaticEvent<const std::string&> OnSceneUnloaded;
  static inline StaticEvent<Scene*, Scene*> OnActiveSceneChanged;

  // Completes the asynchronous operations requested before this frame. Called by the player loop.
  static void ProcessPending();
  static void Reset();

 private:
  static Scene* Build(std::string_view name, ELoadSceneMode mode);
  static void Unload(Scene& scene);
};

template <typename T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  ForEachObject(
      [&](SceneObject& o) {
        for (const auto& c : o.Components())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      },
      includeInactive);
  return out;
}

template <typename T>
T* SceneManager::FindObjectOfType(bool includeInactive) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
