#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshAgentHandle.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

// Moves its object over the navigation mesh as a member of the crowd. While it is enabled and its
// object active it is in the crowd, standing on the mesh near its transform's position (it gets on
// as soon as there is mesh there); disabled it leaves the crowd and forgets its path. Each frame
// after the components' OnUpdate the crowd moves it and it writes its position to the transform and
// turns the transform towards where it walks. Moving the transform by hand warps it there.
//
// Avoidance priority: 0 .. 99, lower numbers are more important and yield less when agents meet
// (see NavMeshCrowd for how that is done on DetourCrowd); values outside are clamped.
class NavMeshAgent : public Component {
  HN_TYPE(NavMeshAgent, Component)

  ~NavMeshAgent() override;

  float GetSpeed() const { return _speed; }
  void SetSpeed(float speed);
  // Degrees per second the transform turns towards the walking direction.
  float GetAngularSpeed() const { return _angularSpeed; }
  void SetAngularSpeed(float degreesPerSecond);
  float GetAcceleration() const { return _acceleration; }
  void SetAcceleration(float acceleration);
  // The agent holds still once it is this close to its destination along its path.
  float GetStoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float distance);
  float GetRadius() const { return _radius; }
  void SetRadius(float radius);
  float GetHeight() const { return _height; }
  void SetHeight(float height);
  int GetAvoidancePriority() const { return _avoidancePriority; }
  void SetAvoidancePriority(int priority);

  // Asks for a path to the mesh point nearest to `target`. False (the old path kept) when the
  // agent is not on the mesh or no mesh is near the target. The path is pending until the planner
  // has found it, at the latest within the frame's path-finding iterations.
  bool SetDestination(Vector3 target);
  // The destination on the mesh while there is a path or a request; the agent's position otherwise.
  Vector3 GetDestination() const;
  // Drops the path and any request; the agent slows down and stands.
  void ResetPath();
  // Along the path to its end; 0 without a path, infinity while the path is pending.
  float GetRemainingDistance() const;
  // True while it has a path to walk, also the old one while a new one is pending.
  bool HasPath() const;
  bool IsPathPending() const;
  // PathInvalid without a path; partial when the destination cannot be reached.
  ENavMeshPathStatus GetPathStatus() const;
  // The corners from the agent along its path to the end.
  NavMeshPath GetPath() const;
  Vector3 GetVelocity() const;
  Vector3 GetDesiredVelocity() const;
  // A stopped agent keeps its path but does not walk it.
  bool IsStopped() const { return _isStopped; }
  void SetIsStopped(bool stopped);
  // Puts the agent on the mesh point nearest to `position` and drops its path; false when there
  // is no mesh near that point (the agent is then off the mesh).
  bool Warp(Vector3 position);
  bool IsOnNavMesh() const;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Push();

  float _speed = 3.5f;
  float _angularSpeed = 120.0f;
  float _acceleration = 8.0f;
  float _stoppingDistance = 0.0f;
  float _radius = 0.5f;
  float _height = 2.0f;
  int _avoidancePriority = 50;
  bool _isStopped = false;
  NavMeshAgentHandle _handle;
};

}  // namespace engine
