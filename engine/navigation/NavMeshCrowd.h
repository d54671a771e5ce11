#pragma once
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SlotMap.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshAgentHandle.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMeshAgent;
class NavMeshWorld;

// What an agent asks of the crowd.
struct NavMeshAgentParams {
  float speed = 3.5f;
  float angularSpeed = 120.0f;
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  int avoidancePriority = 50;
  bool stopped = false;
};

// The agents over DetourCrowd (internal: NavMeshAgent is its face).
//
// Paths: a destination is snapped to the mesh at once and then searched by our own planner with
// sliced searches that share NavMesh's iterations per frame, oldest request first; a finished path
// becomes the agent's corridor in the crowd. The crowd's own path queue only does its repairs and
// replans (and takes a request over when the agent left the searched start meanwhile).
//
// Avoidance priority: DetourCrowd has no priority, so 0 .. 99 (outside values are clamped) is
// played out on each agent's own steering. An agent whose neighbours (as the crowd found them in
// the last step) are all less important, that is have higher numbers, steers without avoidance
// and separation and keeps to its path: the others make way. Among equals, or with a more
// important agent near, it avoids; then a higher number also gets a larger separation weight and
// one of eight avoidance settings that weighs its desired velocity less and the time to collision
// more, so it shies away earlier and farther.
//
// One frame (Update, in the Update phase after the components' OnUpdate): agents whose transform
// was moved by someone else are warped there; agents off the mesh try to get on it when the mesh
// or their transform changed; the planner runs; the crowd steps by the game's frame time; then
// every agent is pulled in one place: position and turn written to its transform, arrival checked
// (an agent within its stopping distance holds still until pushed away again), agents whose
// ground was removed taken out of the crowd.
class NavMeshCrowd {
 public:
  // The crowd starts with room for INITIAL_AGENTS and doubles its room when an agent finds none,
  // up to MAX_AGENTS (DetourCrowd's neighbour grid counts its entries in 16 bits: 4 per agent).
  static constexpr int INITIAL_AGENTS = 256;
  static constexpr int MAX_AGENTS = 4096;
  static constexpr float MAX_AGENT_RADIUS = 2.0f;
  static constexpr int MAX_PATH = 256;
  // A destination this close counts as reached even with a stopping distance of 0.
  static constexpr float ARRIVAL_DISTANCE = 0.05f;
  // A holding agent pushed this much beyond its stopping distance walks back.
  static constexpr float RELEASE_MARGIN = 0.25f;

  explicit NavMeshCrowd(NavMeshWorld& world);
  ~NavMeshCrowd();
  NavMeshCrowd(const NavMeshCrowd&) = delete;
  NavMeshCrowd& operator=(const NavMeshCrowd&) = delete;

  // Takes the agent in at its transform's position (on the mesh when the mesh is near).
  NavMeshAgentHandle Register(NavMeshAgent& agent, const NavMeshAgentParams& params);
  void Unregister(NavMeshAgentHandle handle);
  void SetParams(NavMeshAgentHandle handle, const NavMeshAgentParams& params);

  bool SetDestination(NavMeshAgentHandle handle, Vector3 target);
  void ResetPath(NavMeshAgentHandle handle);
  bool Warp(NavMeshAgentHandle handle, Vector3 position);

  bool IsOnNavMesh(NavMeshAgentHandle handle) const;
  bool HasPath(NavMeshAgentHandle handle) const;
  bool IsPathPending(NavMeshAgentHandle handle) const;
  ENavMeshPathStatus PathStatus(NavMeshAgentHandle handle) const;
  float RemainingDistance(NavMeshAgentHandle handle) const;
  Vector3 Destination(NavMeshAgentHandle handle) const;
  Vector3 Velocity(NavMeshAgentHandle handle) const;
  Vector3 DesiredVelocity(NavMeshAgentHandle handle) const;
  NavMeshPath Path(NavMeshAgentHandle handle) const;

  void Update(float deltaTime);
  // Agents in DetourCrowd's own table.
  int ActiveAgentCount() const;
  // Room in DetourCrowd's table: INITIAL_AGENTS, doubled as agents need it.
  int Capacity() const { return _capacity; }

  float GetPredictionTime() const { return _predictionTime; }
  void SetPredictionTime(float seconds);
  int GetIterationsPerFrame() const { return _iterationsPerFrame; }
  void SetIterationsPerFrame(int iterations) { _iterationsPerFrame = iterations < 1 ? 1 : iterations; }
  // The crowd's query filter follows the world's area costs.
  void RefreshFilter();

  // Drops every agent and request; settings back to their defaults.
  void Reset();

 private:
  enum class EPath { None, Pending, Active };
  struct Slot {
    std::uint32_t index = 0;  // its own place in _slots
    Ref<NavMeshAgent> owner;
    NavMeshAgentParams params;
    int crowd = -1;  // index in DetourCrowd, -1 while off the mesh
    EPath path = EPath::None;
    ENavMeshPathStatus status = ENavMeshPathStatus::PathInvalid;
    Vector3 destination;  // on the mesh
    bool held = false;
    float brakeSpeed = -1.0f;   // the speed it may have to stop at its stopping distance; < 0: no limit
    bool avoids = true;         // false while every agent near it is less important
    std::uint32_t request = 0;  // serial of the latest path request
    Vector3 written;            // the position last written to the transform
    std::uint64_t writtenVersion = 0;
    std::uint64_t triedMesh = ~std::uint64_t{0};  // mesh version of the last failed placement
    std::uint64_t triedTransform = 0;
  };
  struct Request {
    std::uint32_t slot;
    std::uint32_t serial;
  };
  struct CrowdFree {
    void operator()(dtCrowd* p) const;
    void operator()(dtNavMeshQuery* p) const;
  };

  NavMeshAgentHandle HandleOf(std::uint32_t slot) const;
  Slot* Find(NavMeshAgentHandle handle);
  const Slot* Find(NavMeshAgentHandle handle) const;
  const dtCrowdAgent* Agent(const Slot& slot) const;
  dtCrowdAgentParams DetourParams(const Slot& slot) const;
  bool Place(Slot& slot, Vector3 position);
  void TakeOut(Slot& slot);
  void Cancel(Slot& slot);
  void Plan();
  void Apply(Slot& slot, const dtPolyRef* path, int count, bool partial, Vector3 end);
  void Fail(Slot& slot);
  void Pull(Slot& slot, float deltaTime);
  void ApplyAvoidance();
  void Create(int capacity);
  bool Grow();

  NavMeshWorld& _world;
  std::unique_ptr<dtCrowd, CrowdFree> _crowd;
  std::unique_ptr<dtNavMeshQuery, CrowdFree> _planner;
  // Handles carry the slot index plus one, so that {0, 0} is none.
  SlotMap<Slot> _slots;
  std::vector<int> _slotOfAgent;  // DetourCrowd index -> slot index, -1 where free
  std::vector<Request> _queue;    // requests from _queueHead on wait, oldest first
  std::size_t _queueHead = 0;
  bool _searching = false;
  Request _current{};
  dtPolyRef _currentEndRef = 0;
  Vector3 _currentEnd;
  std::uint64_t _meshVersion = 0;
  float _predictionTime = 2.0f;
  int _iterationsPerFrame = 100;
  std::vector<dtPolyRef> _pathBuffer;
  int _capacity = 0;
  bool _toldFull = false;  // the hard limit is said once per crowd
};

}  // namespace engine
