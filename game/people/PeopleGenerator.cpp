/*
 * Spawns people in pairs, a bystander and the attacker hunting it, at one random point, and takes
 * them back into pools after they die. OnCreate sets up the pools, Init starts the clock, and
 * OnUpdate then returns old bodies, warms pools outside play and spawns the next pair when count,
 * cap and interval allow. A death event moves a person from the list of those out to a list of
 * bodies with a timer. ResetAll stops spawning until Init is called again, while Revive restarts
 * the count at once.
 */
#include "game/people/PeopleGenerator.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/arena/NavMeshManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/HelperPeople.h"

namespace game {

namespace {

// A random template, among those whose pool has an idle copy when any has one. With the pick
// uniform over all templates, each pool would grow to the most copies of its own template ever out
// at once, a record that keeps creeping up over the levels; this way the pools together hold no
// more copies than were ever out at once. One draw of the shared generator either way.
template <typename T>
T* PickTemplate(const std::vector<engine::Ref<T>>& templates, const framework::ObjectPoolDictionary* dictionary) {
  if (templates.empty()) return nullptr;
  // A template with no pool yet, or a missing dictionary, counts as not idle, so the pick then
  // falls back to all templates.
  auto idle = [dictionary](const engine::Ref<T>& templ) {
    const framework::ObjectPool<T>* pool = dictionary ? dictionary->FindByTemplate(templ.Get()) : nullptr;
    return pool && pool->AvailableCount() > 0;
  };
  const int idleCount = static_cast<int>(std::count_if(templates.begin(), templates.end(), idle));
  if (idleCount == 0)
    return templates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(templates.size())))].Get();
  // Counts down over the idle templates alone, since the && skips the decrement for the others.
  // With idle, busy, idle and a pick of 1, the first lowers it to 0, the second leaves it, and the
  // third is returned.
  int pick = engine::Random::Range(0, idleCount);
  for (const auto& templ : templates)
    if (idle(templ) && pick-- == 0) return templ.Get();
  return nullptr;
}

// Removes the first match and keeps the order of the rest; someone not in the list changes
// nothing.
template <typename T>
void Erase(std::vector<engine::Ref<T>>& list, const T* people) {
  auto it = std::find(list.begin(), list.end(), people);
  if (it != list.end()) list.erase(it);
}

}  // namespace

void PeopleGenerator::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_goodPeopleTemplates", _goodPeopleTemplates);
  v("_badPeopleTemplates", _badPeopleTemplates);
  v("_count", _count, {.max = MAX_PAIRS});
  v("_firstTime", _firstTime);
  v("_minInterval", _minInterval);
  v("_maxInterval", _maxInterval);
  v("_maxConcurrentBadPeople", _maxConcurrentBadPeople, {.max = MAX_PAIRS});
}

void PeopleGenerator::OnCreate() {
  framework::ObjectPoolDictionary* dictionary = framework::ObjectPoolDictionary::Create("PeopleGenerator");
  _dictionary = dictionary;
  // Reserved ahead so that deaths in play rarely have to grow the lists: a cap of 5 reserves 16, a
  // cap of 20 reserves 40.
  _goodBodies.reserve(static_cast<std::size_t>(std::max(16, _maxConcurrentBadPeople * 2)));
  _badBodies.reserve(static_cast<std::size_t>(std::max(16, _maxConcurrentBadPeople * 2)));
  for (const auto& templ : _goodPeopleTemplates)
    if (GoodPeople* t = templ.Get()) dictionary->GetOrCreate(t, 1);
  for (const auto& templ : _badPeopleTemplates)
    if (BadPeople* t = templ.Get()) dictionary->GetOrCreate(t, 1);
}

void PeopleGenerator::OnEnable() {
  _goodDeadSubscription = GoodPeople::OnDead.Add(this, &PeopleGenerator::HandleGoodPeopleDead);
  _badDeadSubscription = BadPeople::OnDead.Add(this, &PeopleGenerator::HandleBadPeopleDead);
}

void PeopleGenerator::OnDisable() {
  GoodPeople::OnDead.Remove(_goodDeadSubscription);
  BadPeople::OnDead.Remove(_badDeadSubscription);
  _goodDeadSubscription = _badDeadSubscription = 0;
}

// A second call is ignored, so it can't restart the wait for a pair already due.
void PeopleGenerator::Init() {
  if (_isInitialized) return;
  _isInitialized = true;
  _interval = _firstTime;
}

// Ages the bodies and compacts the list in place: kept never passes i, so writing a survivor back
// can't overwrite an entry still to be read. Entries whose person no longer exists are dropped.
template <typename T>
void PeopleGenerator::GiveBack(std::vector<Body<T>>& bodies, float dt) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Body<T> body = bodies[i];
    T* people = body.people.Get();
    if (!people) continue;
    body.timeLeft -= dt;
    if (body.timeLeft > 0.0f) {
      bodies[kept++] = body;
      continue;
    }
    // Only a copy that one of this dictionary's pools knows is despawned; the entry leaves the
    // list either way.
    if (framework::ObjectPoolDictionary* dictionary = _dictionary.Get();
        dictionary && dictionary->FindByInstance(people))
      dictionary->Despawn(people);
  }
  bodies.resize(kept);
}

void PeopleGenerator::OnUpdate() {
  const float dt = engine::Time::DeltaTime();
  GiveBack(_goodBodies, dt);
  GiveBack(_badBodies, dt);
  const framework::ELevelState state = HelperPeople::LevelState();
  if (state != framework::ELevelState::Play && state != framework::ELevelState::None) WarmPools();
  if (!_isInitialized || state != framework::ELevelState::Play) return;
  // A _count of 0 or less means no limit on pairs.
  if (_count > 0 && _currentCount >= _count) return;
  // Stops falling once it reaches zero or below, so waiting at the cap builds up no debt of
  // spawns. When an attacker dies, the overdue pair comes out at once.
  if (_interval > 0.0f) _interval -= dt;
  if (static_cast<int>(_badPeoples.size()) >= _maxConcurrentBadPeople || _interval > 0.0f) return;
  const engine::Vector3 position = NavMeshManager::Instance()->RandomPosition();
  GoodPeople* good = CreateGoodPeople(position);
  // Neither count nor interval has changed here, so the next frame tries again.
  if (!good) return;
  CreateBadPeople(position, good);
  _currentCount += 1;
  // Added rather than assigned, to carry the overshoot: at -0.01 s, a draw of 2 s gives 1.99 s.
  _interval += engine::Random::Range(_minInterval, _maxInterval);
}

// Returns true when this call added a copy, and false when nothing was left to add or there is no
// dictionary.
bool PeopleGenerator::WarmPools() {
  // The worst case of a level: all of its pairs out at once. Spawns pick among the templates with
  // an idle copy, so the copies of a kind are shared out over its templates and together hold that
  // many. Warmed a copy a frame on the screens between levels, so that play only takes from the pools.
  framework::ObjectPoolDictionary* dictionary = _dictionary.Get();
  if (!dictionary) return false;
  const int total = _count > 0 ? _count : _maxConcurrentBadPeople;
  // The lists of who is out, too: a spawn in play never grows them.
  _goodPeoples.reserve(static_cast<std::size_t>(total));
  _badPeoples.reserve(static_cast<std::size_t>(total));
  auto warm = [&](auto& templates) {
    if (templates.empty()) return false;
    // Rounded up, so the shares cover the total: 10 pairs over 3 templates give 4 copies each.
    const int each = (total + static_cast<int>(templates.size()) - 1) / static_cast<int>(templates.size());
    for (const auto& templ : templates)
      if (auto* t = templ.Get())
        if (auto* pool = dictionary->GetOrCreate(t, 1); pool && pool->Warm(each, 1) > 0) return true;
    return false;
  };
  // The || holds the attackers' pools back until the bystanders' need nothing more, which keeps it
  // to one copy a call.
  return warm(_goodPeopleTemplates) || warm(_badPeopleTemplates);
}

GoodPeople* PeopleGenerator::CreateGoodPeople(engine::Vector3 position) {
  framework::ObjectPoolDictionary* dictionary = _dictionary.Get();
  GoodPeople* templ = PickTemplate(_goodPeopleTemplates, dictionary);
  if (!templ || !dictionary) {
    engine::Log::Warning("{}: no bystander template to spawn", GetName());
    return nullptr;
  }
  GoodPeople* people = dictionary->Spawn(templ, position, engine::Quaternion::Identity(), &GetTransform());
  if (!people) return nullptr;
  // A pooled copy still carries its last life, so it is reset before Init arms it.
  people->ResetAll();
  // _currentCount rises only after both are made, so a pair shares one number, the bystander's
  // shifted by the offset.
  people->Init(_currentCount + GOOD_PEOPLE_AVOIDANCE_PRIORITY_OFFSET);
  _goodPeoples.emplace_back(people);
  return people;
}

BadPeople* PeopleGenerator::CreateBadPeople(engine::Vector3 position, GoodPeople* target) {
  framework::ObjectPoolDictionary* dictionary = _dictionary.Get();
  BadPeople* templ = PickTemplate(_badPeopleTemplates, dictionary);
  if (!templ || !dictionary) {
    engine::Log::Warning("{}: no attacker template to spawn", GetName());
    return nullptr;
  }
  BadPeople* people = dictionary->Spawn(templ, position, engine::Quaternion::Identity(), &GetTransform());
  if (!people) return nullptr;
  // Replaces the generator the attacker found by itself, so that it asks this one for new targets.
  people->SetPeopleGenerator(this);
  people->ResetAll();
  people->Init(target, _currentCount);
  _badPeoples.emplace_back(people);
  return people;
}

// Any resting bystander beats a closer one that is up: resting at 5 m wins over running at 2 m.
// Those still appearing are passed over, and null means nobody is left. Squared distances are
// enough for comparing.
GoodPeople* PeopleGenerator::GetNearestLiveTarget(engine::Vector3 position) const {
  GoodPeople* nearestResting = nullptr;
  GoodPeople* nearestLive = nullptr;
  float restingDistance = std::numeric_limits<float>::infinity();
  float liveDistance = std::numeric_limits<float>::infinity();
  for (const auto& ref : _goodPeoples) {
    GoodPeople* people = ref.Get();
    if (!people) continue;
    const GoodPeople::EState state = people->GetState();
    if (state == GoodPeople::EState::Appear || state == GoodPeople::EState::Dead) continue;
    const float d = (people->GetTransform().GetPosition() - position).SqrMagnitude();
    if (state == GoodPeople::EState::Rest && d < restingDistance) {
      restingDistance = d;
      nearestResting = people;
    }
    if (d < liveDistance) {
      liveDistance = d;
      nearestLive = people;
    }
  }
  return nearestResting ? nearestResting : nearestLive;
}

void PeopleGenerator::HandleGoodPeopleDead(GoodPeople* people) {
  Erase(_goodPeoples, people);
  _goodBodies.push_back({people, DEAD_DESPAWN_DELAY});
  OnGoodPeopleDead.Raise();
}

// Leaving _badPeoples frees a place under the cap at once, while the body still lies there. The
// event is raised last, so listeners find the lists already updated.
void PeopleGenerator::HandleBadPeopleDead(BadPeople* people) {
  Erase(_badPeoples, people);
  _badBodies.push_back({people, DEAD_DESPAWN_DELAY});
  OnBadPeopleDead.Raise();
}

// The body timers must go too: a leftover one could run out on a copy that has been spawned again
// and despawn it alive.
void PeopleGenerator::DespawnAll() {
  if (framework::ObjectPoolDictionary* dictionary = _dictionary.Get()) dictionary->DespawnAll();
  _goodPeoples.clear();
  _badPeoples.clear();
  _goodBodies.clear();
  _badBodies.clear();
}

// Leaves _isInitialized as it is, so a running generator spawns again after _firstTime without
// another Init.
void PeopleGenerator::Revive() {
  DespawnAll();
  _currentCount = 0;
  _interval = _firstTime;
}

void PeopleGenerator::ResetAll() {
  _isInitialized = false;
  DespawnAll();
  _currentCount = 0;
  _interval = 0.0f;
}

}  // namespace game
