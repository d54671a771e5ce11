/*
 * Creates scene objects and attaches components to them. A new object always starts as a root of
 * some scene, and one made under a parent is then moved there. Both ways of adding a component end
 * in Attach, which takes ownership and hands the component to Lifecycle; the Transform is the
 * exception, made in the constructor.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene& scene) : _name(std::move(name)), _scene(&scene) {
  auto t = std::make_unique<Transform>();
  t->_sceneObject = this;
  _transform = t.get();
  _components.push_back(std::move(t));
}

// Components are popped from the back, so the Transform, added first, is destroyed last.
SceneObject::~SceneObject() {
  // Children first, then components, so nothing outlives what it points to.
  _children.clear();
  while (!_components.empty()) _components.pop_back();
}

SceneObject* SceneObject::Create(std::string name) {
  Scene* scene = SceneManager::GetActiveScene();
  // Without an active scene one is made on demand, and CreateScene makes it active.
  if (!scene) scene = &SceneManager::CreateScene("Untitled");
  return Create(std::move(name), *scene);
}

SceneObject* SceneObject::Create(std::string name, Scene& scene) {
  // Makes the scene's world current while the object is constructed.
  World::Scope inItsWorld(scene.GetWorld());
  auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
  SceneObject* raw = object.get();
  scene._roots.push_back(std::move(object));
  return raw;
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  if (!parent) return Create(std::move(name));
  SceneObject* o = Create(std::move(name), *parent->GetSceneObject().GetScene());
  Lifecycle::Reparent(*o, &parent->GetSceneObject());
  return o;
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("layer {} of \"{}\" is outside 0..31", layer, _name);
    return;
  }
  _layer = layer;
}

void SceneObject::SetActive(bool active) {
  // Setting the same value again does not refresh the tree.
  if (_activeSelf == active) return;
  _activeSelf = active;
  Lifecycle::RefreshActive(*this);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The owner and the list entry are set before Sync, so it sees a fully attached component.
  raw->_sceneObject = this;
  _components.push_back(std::move(component));
  Lifecycle::Sync(*raw);
  return raw;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.IsAssignableTo(Component::StaticType()) || !type.CanCreate()) {
    Log::Error("\"{}\" cannot be added to \"{}\": not a component that can be created", type.Name(), _name);
    return nullptr;
  }
  // One Transform per object, as _transform points to the one made by the constructor.
  if (&type == &Transform::StaticType()) {
    Log::Error("\"{}\" already has its Transform", _name);
    return nullptr;
  }
  World::Scope inItsWorld(GetWorld());  // the component is made in its object's world
  std::unique_ptr<Object> made = type.Create<Object>();
  auto* component = dynamic_cast<Component*>(made.get());
  if (!component) return nullptr;
  // Ownership is released only after the cast has succeeded; on failure `made` still frees the
  // object.
  made.release();
  return Attach(std::unique_ptr<Component>(component));
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : _components)
    if (c->GetType().IsAssignableTo(type)) return c.get();
  return nullptr;
}

// The walk cannot stop early, so later matches are ignored. The keep-alive scene is searched last.
SceneObject* SceneObject::Find(std::string_view name) {
  SceneObject* found = nullptr;
  SceneManager::ForEachObject([&](SceneObject& o) {
    if (!found && o.GetName() == name) found = &o;
  });
  return found;
}

}  // namespace engine
