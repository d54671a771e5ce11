/*
 * Steers agents over the navigation mesh by tying three things together: a slot per registered
 * agent, an entry in DetourCrowd's table, and the owner's transform. SetDestination only queues a
 * request. Plan later turns it into a polygon path, Apply installs that as the agent's corridor,
 * the crowd's step walks it, and Pull copies the result back to the transform. Slots outlive their
 * crowd entries: an agent that loses the mesh keeps its handle and is placed again by Update.
 * Transform versions tell the crowd's own writes from outside moves, so code that writes a
 * transform here has to record the version afterwards.
 */
#include "engine/navigation/NavMeshCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshWorld.h"

namespace engine {

namespace {

// The search's node pool. A search that runs out of nodes ends with the best path so far, which
// Plan then sees as partial.
constexpr int PLANNER_NODES = 4096;
constexpr int AVOIDANCE_BANDS = 8;  // DetourCrowd holds up to 8 avoidance settings
constexpr int MAX_PRIORITY = 99;
constexpr float MIN_SEPARATION = 0.5f;
constexpr float MAX_SEPARATION = 3.0f;
// Where a destination is looked for around the point asked for.
constexpr float DESTINATION_HALF[3] = {4.0f, 8.0f, 4.0f};

// Relies on x, y and z lying next to each other as floats. The pointer is good only as long as the
// vector it came from.
const float* Xyz(const Vector3& v) { return &v.x; }
Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

float PriorityShare(int priority) { return static_cast<float>(std::clamp(priority, 0, MAX_PRIORITY)) / MAX_PRIORITY; }
// Integer division spreads 0 .. 99 over bands 0 .. 7: 12 gives 96 / 100 = 0, 13 gives 104 / 100 =
// 1, 50 gives 4 and 99 gives 7.
int Band(int priority) {
  return std::min(AVOIDANCE_BANDS - 1, std::clamp(priority, 0, MAX_PRIORITY) * AVOIDANCE_BANDS / (MAX_PRIORITY + 1));
}

// Where an agent may stand when it is put on the mesh: within 2 (or four radii) across, and its
// height (at least 2) up and down.
Vector3 PlaceHalfExtents(const NavMeshAgentParams& p) {
  // A radius of 0.5 gives the minimum of 2 exactly; a radius of 1 searches 4 to each side.
  float across = std::max(4.0f * p.radius, 2.0f);
  return {across, std::max(p.height, 2.0f), across};
}

// True while the crowd's own path queue still has to answer. Grow uses it to ask such requests
// again, IsPathPending to report them.
bool Pending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// Detour allocates these objects with its own allocator, so they have to go back through its free
// functions and not through delete.
void NavMeshCrowd::CrowdFree::operator()(dtCrowd* p) const { dtFreeCrowd(p); }
void NavMeshCrowd::CrowdFree::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }

// The path buffer gets its full size once, because Plan lets Detour write up to MAX_PATH polygons
// straight into it.
NavMeshCrowd::NavMeshCrowd(NavMeshWorld& world) : _world(world) {
  _pathBuffer.resize(MAX_PATH);
  Create(INITIAL_AGENTS);
}

NavMeshCrowd::~NavMeshCrowd() = default;

// Sets up an empty crowd and planner. Avoidance settings and the filter live inside the crowd
// object, so they are applied again for each new one. Slots are not touched: the caller either has
// none left (Reset) or carries their entries over (Grow).
void NavMeshCrowd::Create(int capacity) {
  _capacity = capacity;
  _toldFull = false;
  _slotOfAgent.assign(static_cast<std::size_t>(capacity), -1);
  _crowd.reset(dtAllocCrowd());
  if (!_crowd || !_crowd->init(capacity, MAX_AGENT_RADIUS, &_world.Mesh()))
    Log::Error("navigation: the crowd cannot be set up");
  _planner.reset(dtAllocNavMeshQuery());
  if (!_planner || dtStatusFailed(_planner->init(&_world.Mesh(), PLANNER_NODES)))
    Log::Error("navigation: the path planner cannot be set up");
  ApplyAvoidance();
  RefreshFilter();
}

// Agents leave first, while the old crowd still holds their entries. The prediction time is
// restored before Create, which reads it for the avoidance settings.
void NavMeshCrowd::Reset() {
  for (std::uint32_t i = 0; i < _slots.SlotCount(); ++i)
    if (_slots.IsUsed(i)) Unregister(HandleOf(i));
  _queue.clear();
  _queueHead = 0;
  _searching = false;
  _predictionTime = 2.0f;
  _iterationsPerFrame = 100;
  Create(INITIAL_AGENTS);
}

// DetourCrowd's table has a fixed size: a larger crowd is made and every agent moved into it at the
// same index, with its position, velocities, corridor and move request, so that the next step goes
// on as it would have in the old one. What the crowd works out afresh each step (neighbours,
// corners, the boundary's segments) is left to it. The old crowd's path queue goes with it: a
// request waiting there is asked again. An agent halfway along an off-mesh link (whose animation
// the crowd keeps to itself) lands at its position and asks for its target again.
bool NavMeshCrowd::Grow() {
  // Room goes 256, 512, 1024, 2048, 4096. At 4096 the minimum equals the present capacity, and the
  // function gives up before anything is changed.
  const int capacity = std::min(_capacity * 2, MAX_AGENTS);
  if (capacity <= _capacity) return false;
  // The old crowd stays alive to the end of the function because its agents are read below. The
  // index table is moved out as well, since Create overwrites it with -1.
  std::unique_ptr<dtCrowd, CrowdFree> old = std::move(_crowd);
  const int oldCapacity = _capacity;
  std::vector<int> slots = std::move(_slotOfAgent);
  Create(capacity);
  std::vector<int> holes;
  for (int i = 0; i < oldCapacity; ++i) {
    const dtCrowdAgent* from = old->getAgent(i);
    dtCrowdAgentParams params = from->params;
    // Free entries are filled too, as placeholders. If entry 3 were skipped, old agent 4 would
    // land at 3 and its slot's crowd index would point at the wrong agent.
    const int index = _crowd->addAgent(from->npos, &params);  // the first free index: i
    if (!from->active) {
      holes.push_back(index);
      continue;
    }
    dtCrowdAgent* to = _crowd->getEditableAgent(index);
    to->partial = from->partial;
    to->topologyOptTime = from->topologyOptTime;
    to->desiredSpeed = from->desiredSpeed;
    dtVcopy(to->npos, from->npos);
    dtVcopy(to->dvel, from->dvel);
    dtVcopy(to->nvel, from->nvel);
    dtVcopy(to->vel, from->vel);
    // The reset sets the corridor's own position, which setCorridor leaves alone; setCorridor then
    // supplies the target and the polygons.
    to->corridor.reset(from->corridor.getFirstPoly(), from->corridor.getPos());
    to->corridor.setCorridor(from->corridor.getTarget(), from->corridor.getPath(), from->corridor.getPathCount());
    to->targetState = from->targetState;
    to->targetRef = from->targetRef;
    dtVcopy(to->targetPos, from->targetPos);
    to->targetReplan = from->targetReplan;
    to->targetReplanTime = from->targetReplanTime;
    to->state = from->state == DT_CROWDAGENT_STATE_OFFMESH ? to->state : from->state;
    const bool queued = Pending(from->targetState) || from->state == DT_CROWDAGENT_STATE_OFFMESH;
    if (queued && from->targetRef) {
      // This clears the replan flag, so the flag is copied once more afterwards.
      _crowd->requestMoveTarget(index, from->targetRef, from->targetPos);
      to->targetReplan = from->targetReplan;
    }
    // The slot itself needs no change, because its crowd index is the same in both tables.
    _slotOfAgent[static_cast<std::size_t>(index)] = slots[static_cast<std::size_t>(i)];
  }
  // Placeholders go only after the loop. Removed earlier, their index would be the first free one
  // and the next agent would take it.
  for (int hole : holes) _crowd->removeAgent(hole);
  Log::Info("navigation: the crowd grows to {} agents", capacity);
  return true;
}

// Fills one setting per band, from t = 0 for the most important to t = 1 for the least. Band 4 has
// t = 4 / 7, which gives a desired velocity weight of about 2.29 and a time to collision weight of
// about 2.71.
void NavMeshCrowd::ApplyAvoidance() {
  for (int band = 0; band < AVOIDANCE_BANDS; ++band) {
    const float t = static_cast<float>(band) / (AVOIDANCE_BANDS - 1);
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = Mathf::Lerp(4.0f, 1.0f, t);
    p.weightCurVel = 0.75f;
    p.weightSide = Mathf::Lerp(0.25f, 1.5f, t);
    p.weightToi = Mathf::Lerp(1.0f, 4.0f, t);
    p.horizTime = _predictionTime;
    p.gridSize = 33;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 3;
    _crowd->setObstacleAvoidanceParams(band, &p);
  }
}

// Detour divides by this time, hence the lower bound of 0.01. NaN and infinity fall back to the
// default of 2.
void NavMeshCrowd::SetPredictionTime(float seconds) {
  _predictionTime = std::isfinite(seconds) ? std::max(seconds, 0.01f) : 2.0f;
  ApplyAvoidance();
}

// Filter 0 is the one DetourParams assigns to every agent and Plan searches with, so steering and
// planning agree on area costs. The mask -1 has every bit set.
void NavMeshCrowd::RefreshFilter() {
  if (dtQueryFilter* f = _crowd->getEditableFilter(0)) *f = _world.Filter(-1);
}

NavMeshAgentHandle NavMeshCrowd::HandleOf(std::uint32_t slot) const { return {slot + 1, _slots.IdAt(slot).generation}; }

// Undoes the plus one of HandleOf. Index 0 is sorted out first, because 0 - 1 would wrap around to
// the largest unsigned value.
NavMeshCrowd::Slot* NavMeshCrowd::Find(NavMeshAgentHandle h) {
  return h.index == 0 ? nullptr : _slots.Find({h.index - 1, h.generation});
}

const NavMeshCrowd::Slot* NavMeshCrowd::Find(NavMeshAgentHandle h) const {
  return const_cast<NavMeshCrowd*>(this)->Find(h);
}

// Null while the agent is off the mesh. The pointer leads into the present crowd's table, so it
// must not be kept across Place, which may replace the crowd through Grow.
const dtCrowdAgent* NavMeshCrowd::Agent(const Slot& slot) const {
  return slot.crowd >= 0 ? _crowd->getAgent(slot.crowd) : nullptr;
}

// Derives the whole Detour parameter set from the slot. Nothing is pushed to the crowd here:
// whoever changes params, held, brakeSpeed or avoids has to pass the result to
// updateAgentParameters.
dtCrowdAgentParams NavMeshCrowd::DetourParams(const Slot& slot) const {
  const NavMeshAgentParams& p = slot.params;
  dtCrowdAgentParams d{};
  // The crowd was initialised for MAX_AGENT_RADIUS, so a larger agent must not enter it.
  d.radius = std::clamp(p.radius, 0.01f, MAX_AGENT_RADIUS);
  d.height = std::max(p.height, 0.01f);
  d.maxAcceleration = std::max(p.acceleration, 0.0f);
  // Stopping and holding only take the speed away. Corridor and target stay, so the agent walks on
  // once the flag is cleared.
  d.maxSpeed = (p.stopped || slot.held) ? 0.0f : std::max(p.speed, 0.0f);
  // With an acceleration of 8 and 0.5 left before the stopping distance, Pull sets sqrt(2 * 8 *
  // 0.5), about 2.83, which undercuts the default speed of 3.5.
  if (slot.brakeSpeed >= 0.0f) d.maxSpeed = std::min(d.maxSpeed, slot.brakeSpeed);
  d.collisionQueryRange = d.radius * 12.0f;
  d.pathOptimizationRange = d.radius * 30.0f;
  d.separationWeight = Mathf::Lerp(MIN_SEPARATION, MAX_SEPARATION, PriorityShare(p.avoidancePriority));
  d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Without these flags the crowd still gathers neighbours, which Pull needs to decide about the
  // next step, and still pushes overlapping agents apart.
  if (slot.avoids) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  d.obstacleAvoidanceType = static_cast<unsigned char>(Band(p.avoidancePriority));
  d.queryFilterType = 0;
  return d;
}

// The handle is valid even when no mesh is near: the result of Place is ignored and Update tries
// again later. Owner and params must be set first, as Place reads both.
NavMeshAgentHandle NavMeshCrowd::Register(NavMeshAgent& agent, const NavMeshAgentParams& params) {
  const SlotId id = _slots.Emplace();
  Slot& s = _slots.At(id.index);
  s.index = id.index;
  s.owner = &agent;
  s.params = params;
  Transform& t = agent.GetTransform();
  Place(s, t.GetPosition());
  return {id.index + 1, id.generation};
}

// The crowd entry has to go before the slot is erased, because the slot holds its index. A stale
// handle does nothing.
void NavMeshCrowd::Unregister(NavMeshAgentHandle handle) {
  Slot* s = Find(handle);
  if (!s) return;
  Cancel(*s);
  TakeOut(*s);
  _slots.EraseAt(s->index);
}

// Expects a slot that has no crowd entry; a present one would be lost when its index is
// overwritten. On success the transform is moved to the snapped position, on failure it stays
// where it is.
bool NavMeshCrowd::Place(Slot& slot, Vector3 position) {
  Transform& t = slot.owner->GetTransform();
  // Noted before anything can fail, so that Update does not repeat a hopeless search each frame.
  slot.triedTransform = t.ChangeVersion();
  slot.triedMesh = _world.Version();
  dtQueryFilter filter = _world.Filter(-1);
  auto nearest = _world.FindNearest(position, PlaceHalfExtents(slot.params), filter);
  if (!nearest) return false;
  dtCrowdAgentParams params = DetourParams(slot);
  int index = _crowd->addAgent(Xyz(nearest->position), &params);
  if (index < 0 && Grow()) index = _crowd->addAgent(Xyz(nearest->position), &params);
  if (index < 0) {
    if (!_toldFull)
      Log::Error("navigation: the crowd is full ({} agents); {} and any more stay off the mesh", MAX_AGENTS,
                 slot.owner->GetName());
    _toldFull = true;
    return false;
  }
  slot.crowd = index;
  slot.avoids = true;
  slot.brakeSpeed = -1.0f;
  _slotOfAgent[static_cast<std::size_t>(index)] = static_cast<int>(slot.index);
  slot.written = nearest->position;
  t.SetPosition(nearest->position);
  // Read after the write above. Otherwise the next Update would notice its own change and check it
  // as an outside move.
  slot.writtenVersion = t.ChangeVersion();
  return true;
}

// Leaves the transform alone and may be called for an agent already off the mesh. The path is
// dropped, so an agent placed again later does not resume its old destination.
void NavMeshCrowd::TakeOut(Slot& slot) {
  if (slot.crowd >= 0) {
    _crowd->removeAgent(slot.crowd);
    _slotOfAgent[static_cast<std::size_t>(slot.crowd)] = -1;
  }
  slot.crowd = -1;
  slot.path = EPath::None;
  slot.status = ENavMeshPathStatus::PathInvalid;
  slot.held = false;
}

// Stops only the planning. An active path and the corridor in the crowd stay, so the agent keeps
// walking while a new request waits.
void NavMeshCrowd::Cancel(Slot& slot) {
  ++slot.request;  // queued and running searches of older serials are dropped when reached
  if (slot.path == EPath::Pending) slot.path = EPath::None;
}

// Also stored while the agent is off the mesh; Place then uses the values when it enters the
// crowd.
void NavMeshCrowd::SetParams(NavMeshAgentHandle handle, const NavMeshAgentParams& params) {
  Slot* s = Find(handle);
  if (!s) return;
  s->params = params;
  if (s->crowd >= 0) {
    dtCrowdAgentParams d = DetourParams(*s);
    _crowd->updateAgentParameters(s->crowd, &d);
  }
}

// True means queued, not reachable; the outcome shows in the path status after Plan. The checks
// come before Cancel, so a refused destination leaves the present path undisturbed.
bool NavMeshCrowd::SetDestination(NavMeshAgentHandle handle, Vector3 target) {
  Slot* s = Find(handle);
  if (!s || s->crowd < 0) return false;
  dtQueryFilter filter = _world.Filter(-1);
  auto end = _world.FindNearest(target, {DESTINATION_HALF[0], DESTINATION_HALF[1], DESTINATION_HALF[2]}, filter);
  if (!end) return false;
  // Raises the serial that is queued below, which makes earlier requests of this agent stale.
  Cancel(*s);
  s->destination = end->position;
  s->path = EPath::Pending;
  if (s->held || s->brakeSpeed >= 0.0f) {  // it walks again from this frame's step
    s->held = false;
    s->brakeSpeed = -1.0f;
    dtCrowdAgentParams d = DetourParams(*s);
    _crowd->updateAgentParameters(s->crowd, &d);
  }
  // Plan empties the queue only once it has caught up, so under steady load taken entries would
  // pile up. With 8 entries in a capacity of 8 and 5 taken, the 3 waiting ones move to the front
  // and the push needs no new memory.
  if (_queueHead > 0 && _queue.size() == _queue.capacity()) {  // reuse the room of the requests taken
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(_queueHead));
    _queueHead = 0;
  }
  _queue.push_back({s->index, s->request});
  return true;
}

void NavMeshCrowd::ResetPath(NavMeshAgentHandle handle) {
  Slot* s = Find(handle);
  if (!s) return;
  Cancel(*s);
  // Cancel clears only a pending path; this clears an active one too.
  s->path = EPath::None;
  s->status = ENavMeshPathStatus::PathInvalid;
  s->held = false;
  s->brakeSpeed = -1.0f;
  if (s->crowd >= 0) {
    _crowd->resetMoveTarget(s->crowd);
    dtCrowdAgentParams d = DetourParams(*s);
    _crowd->updateAgentParameters(s->crowd, &d);
  }
}

// The agent leaves the crowd and enters it anew, since its old corridor would not start at the new
// place. If no mesh is near, it ends up off the mesh with its transform unmoved, and later
// attempts start from the transform, not from this position.
bool NavMeshCrowd::Warp(NavMeshAgentHandle handle, Vector3 position) {
  Slot* s = Find(handle);
  if (!s) return false;
  Cancel(*s);
  TakeOut(*s);
  return Place(*s, position);
}

void NavMeshCrowd::Fail(Slot& slot) {
  slot.path = EPath::None;
  slot.status = ENavMeshPathStatus::PathInvalid;
}

void NavMeshCrowd::Apply(Slot& slot, const dtPolyRef* path, int count, bool partial, Vector3 end) {
  dtCrowdAgent* ag = _crowd->getEditableAgent(slot.crowd);
  const dtPolyRef first = ag->corridor.getFirstPoly();
  // The agent may have walked on during the search, and a corridor must begin at the polygon it
  // stands on. For a path A, B, C, D and an agent now on B, the corridor becomes B, C, D.
  const dtPolyRef* from = std::find(path, path + count, first);
  if (from == path + count) {
    // The agent left the searched start meanwhile: the crowd's own queue finds the way from here.
    _crowd->requestMoveTarget(slot.crowd, path[count - 1], Xyz(end));
  } else {
    ag->corridor.setCorridor(Xyz(end), from, static_cast<int>(path + count - from));
    ag->boundary.reset();
    ag->partial = partial;
    // For a partial path this is the last polygon reached, not the one asked for. Pull can
    // therefore take a later difference from the corridor's end as a new shortfall.
    ag->targetRef = path[count - 1];
    dtVcopy(ag->targetPos, Xyz(end));
    // Lets go of any request in the crowd's queue, so its late answer cannot replace this
    // corridor.
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  }
  slot.path = EPath::Active;
  slot.status = partial ? ENavMeshPathStatus::PathPartial : ENavMeshPathStatus::PathComplete;
  slot.destination = end;
}

// Spends the frame's iterations on one search at a time, as the planner holds a single sliced
// search. With 100 per frame, a search of 250 takes 100, 100 and 50, and the 50 left in the third
// frame go to the next request.
void NavMeshCrowd::Plan() {
  int budget = _iterationsPerFrame;
  // A request counts only while its agent is on the mesh and still waits for this very serial. It
  // is asked when a request is taken and again when its search ends, because frames may lie
  // between.
  auto current = [&](const Request& r) -> Slot* {
    if (!_slots.IsUsed(r.slot)) return nullptr;
    Slot& s = _slots.At(r.slot);
    return s.request == r.serial && s.path == EPath::Pending && s.crowd >= 0 ? &s : nullptr;
  };
  // Detour keeps this pointer for the whole sliced search, across frames, so it has to be the
  // crowd's own filter and not a local copy.
  const dtQueryFilter* filter = _crowd->getFilter(0);
  while (budget > 0) {
    if (!_searching) {
      if (_queueHead == _queue.size()) {
        _queue.clear();
        _queueHead = 0;
        break;
      }
      Request r = _queue[_queueHead++];
      Slot* s = current(r);
      if (!s) continue;
      const dtCrowdAgent* ag = Agent(*s);
      // Looked up again because the mesh may have changed since SetDestination.
      auto end =
          _world.FindNearest(s->destination, {DESTINATION_HALF[0], DESTINATION_HALF[1], DESTINATION_HALF[2]}, *filter);
      if (!ag->corridor.getFirstPoly() || !end ||
          dtStatusFailed(_planner->initSlicedFindPath(ag->corridor.getFirstPoly(), end->ref, ag->npos,
                                                      Xyz(end->position), filter))) {
        Fail(*s);
        continue;
      }
      _searching = true;
      _current = r;
      _currentEndRef = end->ref;
      _currentEnd = end->position;
    }
    int done = 0;
    dtStatus status = _planner->updateSlicedFindPath(budget, &done);
    // Charges at least one, so the loop also ends when searches finish without reporting an
    // iteration.
    budget -= std::max(done, 1);
    if (dtStatusInProgress(status)) break;
    _searching = false;
    Slot* s = current(_current);
    if (!s) continue;
    int count = 0;
    if (dtStatusSucceed(status)) status = _planner->finalizeSlicedFindPath(_pathBuffer.data(), &count, MAX_PATH);
    if (dtStatusFailed(status) || count == 0) {
      Fail(*s);
      continue;
    }
    // Detour still succeeds when the goal cannot be reached, or when nodes or buffer run out, and
    // returns the way to the nearest polygon it found. The last polygon gives this away.
    const bool partial = _pathBuffer[static_cast<std::size_t>(count - 1)] != _currentEndRef;
    Vector3 end = _currentEnd;
    if (partial) {
      float closest[3];
      // The goal lies outside a partial path, so the nearest point on its last polygon becomes the
      // end.
      _planner->closestPointOnPoly(_pathBuffer[static_cast<std::size_t>(count - 1)], Xyz(_currentEnd), closest,
                                   nullptr);
      end = V(closest);
    }
    Apply(*s, _pathBuffer.data(), count, partial, end);
  }
}

void NavMeshCrowd::Update(float deltaTime) {
  if (_world.Version() != _meshVersion) {
    _meshVersion = _world.Version();
    // A search over removed tiles is void: start it again.
    if (_searching) {
      _searching = false;
      // The request returns to the front and keeps its turn. Its old place is just before the
      // head, unless SetDestination compacted the queue meanwhile; then the head is 0 and it is
      // inserted.
      if (_queueHead > 0)
        _queue[--_queueHead] = _current;
      else
        _queue.insert(_queue.begin(), _current);
    }
  }
  for (std::uint32_t i = 0; i < _slots.SlotCount(); ++i) {
    if (!_slots.IsUsed(i)) continue;
    Slot& s = _slots.At(i);
    if (!s.owner) {  // gone without leaving: free the slot
      Unregister(HandleOf(i));
      continue;
    }
    Transform& t = s.owner->GetTransform();
    if (s.crowd >= 0) {
      if (t.ChangeVersion() != s.writtenVersion) {
        Vector3 p = t.GetPosition();
        // The threshold is a squared length, a move of 0.0001. Turning the transform also changes
        // its version but must not cost the agent its path, so then only the version is taken
        // over.
        if ((p - s.written).SqrMagnitude() > 1e-8f) {
          Cancel(s);
          TakeOut(s);
          Place(s, p);
        } else {
          s.writtenVersion = t.ChangeVersion();
        }
      }
    } else if (s.triedMesh != _world.Version() || s.triedTransform != t.ChangeVersion()) {
      Place(s, t.GetPosition());
    }
  }
  // Planning comes before the step, so a path finished now is walked in this frame. It also goes
  // on when deltaTime is zero and the crowd stands still.
  Plan();
  if (deltaTime > 0.0f) _crowd->update(deltaTime, nullptr);
  for (std::uint32_t i = 0; i < _slots.SlotCount(); ++i)
    if (_slots.IsUsed(i) && _slots.At(i).crowd >= 0) Pull(_slots.At(i), deltaTime);
}

// Copies one agent's state out of the crowd after the step and sets its speed limit and avoidance
// for the next one.
void NavMeshCrowd::Pull(Slot& slot, float deltaTime) {
  const dtCrowdAgent* ag = Agent(slot);
  if (!ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) {
    // Its ground was removed and there is none nearby: off the mesh until some comes back.
    Cancel(slot);
    TakeOut(slot);
    // Marks this mesh and transform as tried, so Update waits for a change of either.
    slot.triedMesh = _world.Version();
    slot.triedTransform = slot.owner->GetTransform().ChangeVersion();
    return;
  }
  if (slot.path == EPath::Active) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
      Fail(slot);
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      slot.status =
          ag->partial || ag->corridor.getLastPoly() != ag->targetRef ? ENavMeshPathStatus::PathPartial : slot.status;
      // Distance to the end when the end is among the corners the crowd steers by.
      float left = std::numeric_limits<float>::infinity();
      // No corners are left when the agent is practically at its target. If the end is not yet
      // among the corners, the distance stays infinite, and the agent neither holds nor brakes.
      if (ag->ncorners == 0) {
        left = dtVdist(ag->npos, ag->corridor.getTarget());
      } else if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) {
        left = dtVdist(ag->npos, ag->cornerVerts);
        for (int i = 1; i < ag->ncorners; ++i) left += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
      }
      const float stop = std::max(slot.params.stoppingDistance, ARRIVAL_DISTANCE);
      // Two thresholds keep a holding agent from flickering between standing and walking. With a
      // stopping distance of 2 it stops at 2 and walks again beyond 2.25.
      slot.held = slot.held ? left <= stop + RELEASE_MARGIN : left <= stop;
      // Braking so as to stand at the stopping distance: no faster than the acceleration can stop.
      // Without one the crowd slows the agent down over its last two radii itself.
      slot.brakeSpeed = slot.params.stoppingDistance > ARRIVAL_DISTANCE && std::isfinite(left)
                            ? std::sqrt(2.0f * std::max(slot.params.acceleration, 0.0f) * std::max(left - stop, 0.0f))
                            : -1.0f;
    }
  }
  // Whether it avoids its neighbours in the next step: not when all of them are less important.
  slot.avoids = ag->nneis == 0;
  const int own = std::clamp(slot.params.avoidancePriority, 0, MAX_PRIORITY);
  // Ends at the first neighbour that matters. An agent of priority 50 ignores neighbours of 60 and
  // 70, but one of 50 among them makes it avoid.
  for (int i = 0; i < ag->nneis && !slot.avoids; ++i) {
    int other = _slotOfAgent[static_cast<std::size_t>(ag->neis[i].idx)];
    slot.avoids = other < 0 || std::clamp(_slots.At(static_cast<std::uint32_t>(other)).params.avoidancePriority, 0,
                                          MAX_PRIORITY) <= own;
  }
  dtCrowdAgentParams d = DetourParams(slot);
  // Speed limit and flags are the two values this method can change, so the others need no
  // comparison.
  if (d.maxSpeed != ag->params.maxSpeed || d.updateFlags != ag->params.updateFlags)
    _crowd->updateAgentParameters(slot.crowd, &d);

  Transform& t = slot.owner->GetTransform();
  Vector3 position = V(ag->npos);
  Quaternion rotation = t.GetRotation();
  // Height is left out so that the agent stays upright on slopes. Below a speed of 0.01 it keeps
  // its rotation, as the direction would be mostly noise.
  Vector3 flat(ag->vel[0], 0.0f, ag->vel[2]);
  if (flat.SqrMagnitude() > 1e-4f && deltaTime > 0.0f)
    rotation =
        Quaternion::RotateTowards(rotation, Quaternion::LookRotation(flat), slot.params.angularSpeed * deltaTime);
  // An agent at rest is not written, which leaves its transform's version unchanged.
  if (position != slot.written || !(rotation == t.GetRotation())) {
    t.SetPositionAndRotation(position, rotation);
    slot.written = position;
  }
  slot.writtenVersion = t.ChangeVersion();
}

bool NavMeshCrowd::IsOnNavMesh(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  return s && s->crowd >= 0;
}

bool NavMeshCrowd::HasPath(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  if (!s || s->crowd < 0) return false;
  // While a new request waits, the agent goes on along its old path.
  return s->path == EPath::Active ||
         (s->path == EPath::Pending && Agent(*s)->targetState == DT_CROWDAGENT_TARGET_VALID);
}

// The second case covers a path that Apply handed to the crowd's own queue, or one the crowd is
// replanning.
bool NavMeshCrowd::IsPathPending(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  if (!s || s->crowd < 0) return false;
  return s->path == EPath::Pending || (s->path == EPath::Active && Pending(Agent(*s)->targetState));
}

// While a new request waits, this is still the status of the previous path.
ENavMeshPathStatus NavMeshCrowd::PathStatus(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  return s ? s->status : ENavMeshPathStatus::PathInvalid;
}

// Infinity while pending keeps a caller from taking a fresh request for an arrival. Zero also
// stands for a stale handle, an agent off the mesh or no path, so ask HasPath as well.
float NavMeshCrowd::RemainingDistance(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  if (!s || s->crowd < 0 || s->path == EPath::None) return 0.0f;
  if (s->path == EPath::Pending) return std::numeric_limits<float>::infinity();
  const dtCrowdAgent* ag = Agent(*s);
  return _world.StraightPathLength(V(ag->npos), V(ag->corridor.getTarget()), ag->corridor.getPath(),
                                   ag->corridor.getPathCount());
}

// After a partial path this is the reachable end, not the point asked for. Without a path it is
// the agent's own position.
Vector3 NavMeshCrowd::Destination(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  if (!s) return {};
  if (s->path != EPath::None) return s->destination;
  return s->owner ? s->owner->GetTransform().GetPosition() : Vector3{};
}

Vector3 NavMeshCrowd::Velocity(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  const dtCrowdAgent* ag = s ? Agent(*s) : nullptr;
  return ag ? V(ag->vel) : Vector3{};
}

// The velocity wanted along the path before avoidance changes it; Velocity gives the one actually
// moved with.
Vector3 NavMeshCrowd::DesiredVelocity(NavMeshAgentHandle h) const {
  const Slot* s = Find(h);
  const dtCrowdAgent* ag = s ? Agent(*s) : nullptr;
  return ag ? V(ag->dvel) : Vector3{};
}

// Empty while a new request waits, even though HasPath may then be true for the old path.
NavMeshPath NavMeshCrowd::Path(NavMeshAgentHandle h) const {
  NavMeshPath path;
  const Slot* s = Find(h);
  const dtCrowdAgent* ag = s ? Agent(*s) : nullptr;
  if (!ag || s->path != EPath::Active || ag->corridor.getPathCount() == 0) return path;
  _world.StraightPath(V(ag->npos), V(ag->corridor.getTarget()), ag->corridor.getPath(), ag->corridor.getPathCount(),
                      path.corners);
  path.status = s->status;
  return path;
}

int NavMeshCrowd::ActiveAgentCount() const {
  int n = 0;
  // getAgentCount gives the size of the table, not the number in use, so free entries have to be
  // skipped.
  for (int i = 0; i < _crowd->getAgentCount(); ++i)
    if (_crowd->getAgent(i)->active) ++n;
  return n;
}

}  // namespace engine
