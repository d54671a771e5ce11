#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

// An object of a scene: a name, a layer (0..31), a tag, an active flag, a Transform (always its
// first component) and further components, which it owns. Child objects belong to their parent.
class SceneObject : public Object {
  HN_TYPE(SceneObject, Object)

  static constexpr const char* UNTAGGED = "Untagged";

  // A new active object at the root of the active scene (or of `scene`).
  static SceneObject* Create(std::string name = "SceneObject");
  static SceneObject* Create(std::string name, Scene& scene);
  // A new object under `parent`, at its local origin (at the root of the active scene without one).
  static SceneObject* Create(std::string name, Transform* parent);
  ~SceneObject() override;

  const std::string& GetName() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  int GetLayer() const { return _layer; }
  void SetLayer(int layer);
  const std::string& GetTag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  // A static object never moves: the renderer may merge its shape with others' when its scene
  // loads (see StaticBatching). One that moves, is disabled or destroyed later leaves its batch.
  bool IsStatic() const { return _static; }
  void SetStatic(bool isStatic) { _static = isStatic; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *_transform; }
  Scene* GetScene() const { return _scene; }
  SceneObject* GetParent() const { return _parent; }
  // Its child objects in order (objects destroyed meanwhile are taken out first).
  const std::vector<std::unique_ptr<SceneObject>>& Children() const {
    if (_deadChildren > 0) Lifecycle::Sweep(_children, _deadChildren);
    return _children;
  }
  bool IsDestroying() const { return _destroying; }

  template <typename T, typename... A>
  T* AddComponent(A&&... args);
  // Adds a component of a registered type by its type information; nullptr when it cannot be made.
  Component* AddComponent(const class TypeInfo& type);

  template <typename T>
  T* GetComponent() const;
  Component* GetComponent(const TypeInfo& type) const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same into `out` (cleared first), for a caller that keeps the list's room from call to call.
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // The first active object of that name in the loaded scenes.
  static SceneObject* Find(std::string_view name);

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class Lifecycle;

  SceneObject(std::string name, Scene& scene);
  Component* Attach(std::unique_ptr<Component> component);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  std::string _name;
  int _layer = 0;
  std::string _tag = UNTAGGED;
  bool _static = false;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroying = false;
  bool _dead = false;  // destroyed, still in its parent's (or scene's) list until the list is read
  Scene* _scene = nullptr;
  SceneObject* _parent = nullptr;
  Transform* _transform = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
  // Destroyed children stay here, marked dead, until the list is read; see Lifecycle::Sweep.
  mutable std::vector<std::unique_ptr<SceneObject>> _children;
  mutable std::size_t _deadChildren = 0;
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <typename T, typename... A>
T* SceneObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  World::Scope inItsWorld(GetWorld());  // the component is made in its object's world
  auto component = std::unique_ptr<T>(new T(std::forward<A>(args)...));
  T* raw = component.get();
  Attach(std::move(component));
  return raw;
}

template <typename T>
T* SceneObject::GetComponent() const {
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <typename T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (const auto& child : Children()) child->CollectInChildren(out, includeInactive);
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  for (const auto& child : Children())
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive);
  return out;
}

template <typename T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  CollectInChildren(out, includeInactive);
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->_parent)
    if (o->_activeInHierarchy)
      if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
