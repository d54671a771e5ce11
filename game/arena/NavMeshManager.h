#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshData.h"
#include "framework/singleton/MonoSingleton.h"
#include "game/arena/EnvironmentManager.h"

namespace game {

// Swaps the navigation mesh to the current environment's and samples it on a regular grid into
// the list of walkable positions the people draw their spawn points and run targets from. Every
// query returns a new list; the zero vector stands for "no position".
class NavMeshManager : public framework::MonoSingleton<NavMeshManager> {
  HN_TYPE(NavMeshManager, framework::MonoSingleton<NavMeshManager>)

  static constexpr float AVOIDANCE_PREDICTION_TIME = 0.5f;
  static constexpr int PATHFINDING_ITERATIONS_PER_FRAME = 500;
  static constexpr float SAMPLE_DISTANCE = 1.0f;
  // The most grid points a sampling may visit (the arena's grid has under a thousand); a step and
  // corners that make more are refused.
  static constexpr int MAX_SAMPLE_POINTS = 65536;

  NavMeshManager();
  ~NavMeshManager() override;

  const std::vector<engine::Vector3>& Positions() const { return _positions; }
  std::vector<engine::Vector3> GetNeighbours(engine::Vector3 position) const;
  std::vector<engine::Vector3> GetPositionsByRadius(engine::Vector3 position, float radius) const;
  std::vector<engine::Vector3> GetPositionsByAngle(engine::Vector3 position, engine::Vector3 direction,
                                                   float maxDeltaAngle) const;
  engine::Vector3 RandomPosition() const;
  engine::Vector3 RandomNeighbour(engine::Vector3 position) const;
  engine::Vector3 RandomPositionByRadius(engine::Vector3 position, float radius) const;
  engine::Vector3 RandomPositionByAngle(engine::Vector3 position, engine::Vector3 direction, float maxDeltaAngle) const;

  // Drops the mesh data and samples again for `type`; what initialisation and every change do.
  void Rebuild(EnvironmentManager::EType type);

  void Fields(engine::FieldVisitor& v) override;

  float _step = 0.5f;
  engine::Vector3 _minPosition{-13.0f, 0.0f, 34.0f};
  engine::Vector3 _maxPosition{-1.0f, 0.0f, 53.0f};
  // The baked data of each environment, in type order (element 0 for Environment_00), by name in
  // the baked navigation folder.
  std::vector<std::string> _navMeshDatas;

 protected:
  void InitCore() override;
  void OnApplicationQuit() override;

 private:
  void HandleTypeChanged(EnvironmentManager::EType type);
  const engine::NavMeshData* DataOf(EnvironmentManager::EType type);
  static engine::Vector3 Pick(const std::vector<engine::Vector3>& list);

  std::vector<engine::Vector3> _positions;
  std::vector<std::optional<engine::NavMeshData>> _loaded;
  engine::EventHandle _typeSubscription = 0;
};

}  // namespace game
