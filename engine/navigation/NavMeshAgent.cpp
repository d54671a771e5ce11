/*
 * Component side of a crowd agent. The settings live here, so they can be changed and serialised
 * while the agent is out of the crowd; OnEnable registers them and receives a handle, and Push
 * sends later changes through it. Paths, velocities and placement are held by the crowd, and those
 * methods forward to it with the handle. OnDisable gives the handle back, after which setters
 * change only the stored values.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshCrowd.h"
#include "engine/navigation/NavMeshWorld.h"

namespace engine {

namespace {
NavMeshCrowd& Crowd() { return NavMeshWorld::Get().Crowd(); }
// The finite check has to come first: std::max(v, 0.0f) would return a NaN unchanged. Negative
// values, NaN and both infinities all become 0, so an infinite speed means no speed.
float NonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
}  // namespace

NavMeshAgent::~NavMeshAgent() {
  // OnDisable has normally left the crowd already; this covers a component that never got there.
  // During a world's tear-down its navigation state may be gone already; nothing is left to leave.
  if (_handle.IsNone()) return;
  if (NavMeshWorld* world = NavMeshWorld::Find()) world->Crowd().Unregister(_handle);
}

void NavMeshAgent::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_speed", _speed);
  v("_angularSpeed", _angularSpeed);
  v("_acceleration", _acceleration);
  v("_stoppingDistance", _stoppingDistance);
  v("_radius", _radius);
  v("_height", _height);
  v("_avoidancePriority", _avoidancePriority);
  v("_isStopped", _isStopped);
  // Reading overwrites the fields without going through the setters, so an agent already in the
  // crowd has to be sent the new values. Before OnEnable there is no handle and Push does nothing.
  if (v.IsReading()) Push();
}

// Fills the same parameter set as Push; a new setting has to be added in both places, or it will
// apply only at enabling or only after a change.
void NavMeshAgent::OnEnable() {
  NavMeshAgentParams p;
  p.speed = _speed;
  p.angularSpeed = _angularSpeed;
  p.acceleration = _acceleration;
  p.stoppingDistance = _stoppingDistance;
  p.radius = _radius;
  p.height = _height;
  p.avoidancePriority = _avoidancePriority;
  p.stopped = _isStopped;
  _handle = Crowd().Register(*this, p);
}

void NavMeshAgent::OnDisable() {
  if (NavMeshWorld* world = NavMeshWorld::Find()) world->Crowd().Unregister(_handle);
  // An empty handle marks the agent as out of the crowd: Push returns early and the destructor
  // does not unregister a second time.
  _handle = {};
}

// Sends the whole parameter set even when one value changed, so setters need not know which
// parameter they touch.
void NavMeshAgent::Push() {
  if (_handle.IsNone()) return;
  NavMeshAgentParams p;
  p.speed = _speed;
  p.angularSpeed = _angularSpeed;
  p.acceleration = _acceleration;
  p.stoppingDistance = _stoppingDistance;
  p.radius = _radius;
  p.height = _height;
  p.avoidancePriority = _avoidancePriority;
  p.stopped = _isStopped;
  Crowd().SetParams(_handle, p);
}

void NavMeshAgent::SetSpeed(float speed) {
  _speed = NonNegative(speed);
  Push();
}
void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
  _angularSpeed = NonNegative(degreesPerSecond);
  Push();
}
void NavMeshAgent::SetAcceleration(float acceleration) {
  _acceleration = NonNegative(acceleration);
  Push();
}
void NavMeshAgent::SetStoppingDistance(float distance) {
  _stoppingDistance = NonNegative(distance);
  Push();
}
void NavMeshAgent::SetRadius(float radius) {
  _radius = NonNegative(radius);
  Push();
}
void NavMeshAgent::SetHeight(float height) {
  _height = NonNegative(height);
  Push();
}
void NavMeshAgent::SetAvoidancePriority(int priority) {
  // Stored as given, without the NonNegative filter of the float settings, so the getter returns
  // the number that was set.
  _avoidancePriority = priority;
  Push();
}
void NavMeshAgent::SetIsStopped(bool stopped) {
  _isStopped = stopped;
  Push();
}

bool NavMeshAgent::SetDestination(Vector3 target) { return Crowd().SetDestination(_handle, target); }
Vector3 NavMeshAgent::GetDestination() const {
  // Without a handle there is no crowd entry to ask, so the transform's position stands in. The
  // other calls in this group pass the handle on unchecked, and the crowd receives an empty one
  // while the agent is disabled.
  return _handle.IsNone() ? GetTransform().GetPosition() : Crowd().Destination(_handle);
}
void NavMeshAgent::ResetPath() { Crowd().ResetPath(_handle); }
float NavMeshAgent::GetRemainingDistance() const { return Crowd().RemainingDistance(_handle); }
bool NavMeshAgent::HasPath() const { return Crowd().HasPath(_handle); }
bool NavMeshAgent::IsPathPending() const { return Crowd().IsPathPending(_handle); }
ENavMeshPathStatus NavMeshAgent::GetPathStatus() const { return Crowd().PathStatus(_handle); }
NavMeshPath NavMeshAgent::GetPath() const { return Crowd().Path(_handle); }
Vector3 NavMeshAgent::GetVelocity() const { return Crowd().Velocity(_handle); }
Vector3 NavMeshAgent::GetDesiredVelocity() const { return Crowd().DesiredVelocity(_handle); }
bool NavMeshAgent::Warp(Vector3 position) { return Crowd().Warp(_handle, position); }
bool NavMeshAgent::IsOnNavMesh() const { return Crowd().IsOnNavMesh(_handle); }

}  // namespace engine
