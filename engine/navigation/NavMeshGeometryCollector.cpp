/*
 * Turns a scene's components into triangle sources and has the mesh builder bake them. Bake runs
 * Collect and FindSettings on the same scene and passes both results on. Each goes through
 * ForEachObject, whose order decides the order of the sources and which surface supplies the
 * settings; a null scene leaves the walk to SceneManager.
 */
#include "engine/navigation/NavMeshGeometryCollector.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshModifierVolume.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// Active objects in hierarchy order, without recursion: no depth of tree runs out of stack.
void Walk(const SceneObject& root, const std::function<void(const SceneObject&)>& visit) {
  std::vector<const SceneObject*> stack{&root};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    // Skipping here also drops the whole subtree, since the children are never pushed.
    if (!o->ActiveInHierarchy()) continue;
    visit(*o);
    // Pushed in reverse so the first child is popped first: with children A and B, A and
    // everything below it come before B.
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
  }
}

void ForEachObject(const Scene* scene, const std::function<void(const SceneObject&)>& visit) {
  if (scene) {
    for (const auto& root : scene->Roots()) Walk(*root, visit);
  } else {
    SceneManager::ForEachObject([&](SceneObject& o) { visit(o); });
  }
}

// "Arena/Crates/Crate (BoxCollider)": what a message about a source names.
std::string SourceName(const SceneObject& o, const Component& c) {
  std::vector<const std::string*> names;
  // Names are gathered from the object up to its root, then joined backwards so the path starts at
  // the root.
  for (const Transform* t = &o.GetTransform(); t; t = t->GetParent()) names.push_back(&t->GetSceneObject().GetName());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return "\"" + path + "\" (" + std::string(c.GetType().Name()) + ")";
}

}  // namespace

std::vector<NavMeshBuildSource> NavMeshGeometryCollector::Collect(const Scene* scene) {
  const int environment = Layers::NameToLayer(ENVIRONMENT_LAYER);
  // The walk still goes on, because obstacles and volumes are collected whatever their layer.
  if (environment < 0)
    Log::Error("navigation bake: there is no layer named \"{}\"; no collider is collected", ENVIRONMENT_LAYER);
  std::vector<NavMeshBuildSource> sources;
  ForEachObject(scene, [&](const SceneObject& o) {
    for (const auto& c : o.Components()) {
      if (!c->IsActiveAndEnabled()) continue;
      NavMeshBuildSource s;
      if (auto* collider = dynamic_cast<const Collider*>(c.get())) {
        if (collider->IsTrigger() || o.GetLayer() != environment) continue;
        collider->AppendWorldTriangles(s.vertices, s.indices);
      } else if (auto* obstacle = dynamic_cast<const NavMeshObstacle*>(c.get())) {
        // An obstacle that does not carve adds nothing to the bake.
        if (!obstacle->IsCarving()) continue;
        s.kind = ENavMeshSourceKind::Obstacle;
        obstacle->AppendWorldTriangles(s.vertices, s.indices);
      } else if (auto* volume = dynamic_cast<const NavMeshModifierVolume*>(c.get())) {
        s.kind = ENavMeshSourceKind::AreaVolume;
        s.area = volume->GetArea();
        volume->AppendWorldTriangles(s.vertices, s.indices);
      } else {
        continue;
      }
      // Sources without triangles are dropped before the path name is built.
      if (s.indices.empty()) continue;
      s.name = SourceName(o, *c);
      sources.push_back(std::move(s));
    }
  });
  return sources;
}

NavMeshBuildSettings NavMeshGeometryCollector::FindSettings(const Scene* scene) {
  std::optional<NavMeshBuildSettings> found;
  ForEachObject(scene, [&](const SceneObject& o) {
    // The visitor cannot stop the walk, so once a surface is found the remaining visits return at
    // once. The first active one wins and later ones are ignored.
    if (found) return;
    for (const auto& c : o.Components())
      if (auto* surface = dynamic_cast<const NavMeshSurface*>(c.get()); surface && surface->IsActiveAndEnabled()) {
        found = surface->GetSettings();
        return;
      }
  });
  // Without an active surface the bake uses default settings.
  return found.value_or(NavMeshBuildSettings{});
}

std::optional<NavMeshData> NavMeshGeometryCollector::Bake(const Scene* scene) {
  return NavMeshBuilder::Build(Collect(scene), FindSettings(scene));
}

}  // namespace engine
