#include "engine/navigation/NavMeshGeometryCollector.h"

#include <functional>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshModifierVolume.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

void Walk(const SceneObject& o, const std::function<void(const SceneObject&)>& visit) {
  if (!o.ActiveInHierarchy()) return;
  visit(o);
  for (const auto& child : o.Children()) Walk(*child, visit);
}

void ForEachObject(const Scene* scene, const std::function<void(const SceneObject&)>& visit) {
  if (scene) {
    for (const auto& root : scene->Roots()) Walk(*root, visit);
  } else {
    SceneManager::ForEachObject([&](SceneObject& o) { visit(o); });
  }
}

}  // namespace

std::vector<NavMeshBuildSource> NavMeshGeometryCollector::Collect(const Scene* scene) {
  const int environment = Layers::NameToLayer(ENVIRONMENT_LAYER);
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
      if (!s.indices.empty()) sources.push_back(std::move(s));
    }
  });
  return sources;
}

NavMeshBuildSettings NavMeshGeometryCollector::FindSettings(const Scene* scene) {
  std::optional<NavMeshBuildSettings> found;
  ForEachObject(scene, [&](const SceneObject& o) {
    if (found) return;
    for (const auto& c : o.Components())
      if (auto* surface = dynamic_cast<const NavMeshSurface*>(c.get()); surface && surface->IsActiveAndEnabled()) {
        found = surface->GetSettings();
        return;
      }
  });
  return found.value_or(NavMeshBuildSettings{});
}

std::optional<NavMeshData> NavMeshGeometryCollector::Bake(const Scene* scene) {
  return NavMeshBuilder::Build(Collect(scene), FindSettings(scene));
}

}  // namespace engine
