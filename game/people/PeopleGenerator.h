#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "framework/objectpool/ObjectPoolDictionary.h"

namespace game {

class GoodPeople;
class BadPeople;

// Fills the arena with pairs during play: at a random interval a bystander and its attacker, taken
// from pools, at one random walkable position (the attacker then steps behind the bystander), until
// the level's count is out. Keeps the living people, answers attackers' requests for the nearest
// living bystander, gives the dead back to their pools after a while and announces every death.
class PeopleGenerator : public engine::Component {
  HN_TYPE(PeopleGenerator, engine::Component)

  // Added to a bystander's avoidance priority: attackers get 0, 1, 2 ... in spawn order, bystanders
  // 50, 51, 52 ..., so bystanders make way for attackers.
  static constexpr int GOOD_PEOPLE_AVOIDANCE_PRIORITY_OFFSET = 50;
  // How long a body stays before it goes back to its pool.
  static constexpr float DEAD_DESPAWN_DELAY = 3.0f;
  // The most pairs a level (_count) or the arena at once (_maxConcurrentBadPeople) may have from a
  // scene file: the pools are warmed to that many copies. More is refused.
  static constexpr int MAX_PAIRS = 1000;

  // Raised after a bystander / an attacker died (to the listeners of the generator's world).
  static inline engine::StaticEvent<> OnGoodPeopleDead;
  static inline engine::StaticEvent<> OnBadPeopleDead;

  // Arms spawning once: the first pair comes _firstTime seconds into play.
  void Init();
  bool IsInitialized() const { return _isInitialized; }

  // A bystander from a random template's pool at `position`, under this object, reset and armed.
  GoodPeople* CreateGoodPeople(engine::Vector3 position);
  // An attacker the same way, hunting `target`.
  BadPeople* CreateBadPeople(engine::Vector3 position, GoodPeople* target);
  // The resting bystander nearest to `position` if any rests, else the nearest one neither
  // appearing nor dead; on equal distances the one spawned first. None without such a bystander.
  GoodPeople* GetNearestLiveTarget(engine::Vector3 position) const;

  // After a continue: every person back to its pool at once (bodies too), the count from zero, the
  // first pair _firstTime seconds away. Stays armed.
  void Revive();
  // Home screen: disarmed, every person back, the count and interval at zero.
  void ResetAll();

  int GetCount() const { return _count; }
  void SetCount(int count) { _count = count; }
  float GetMinInterval() const { return _minInterval; }
  void SetMinInterval(float seconds) { _minInterval = seconds; }
  float GetMaxInterval() const { return _maxInterval; }
  void SetMaxInterval(float seconds) { _maxInterval = seconds; }
  int GetCurrentCount() const { return _currentCount; }
  float GetInterval() const { return _interval; }
  const std::vector<engine::Ref<GoodPeople>>& GetGoodPeoples() const { return _goodPeoples; }
  const std::vector<engine::Ref<BadPeople>>& GetBadPeoples() const { return _badPeoples; }
  framework::ObjectPoolDictionary* GetDictionary() const { return _dictionary.Get(); }
  // Dead people still on the ground, waiting to go back to their pools.
  int BodyCount() const { return static_cast<int>(_goodBodies.size() + _badBodies.size()); }

  void Fields(engine::FieldVisitor& v) override;

  // Per-scene fields.
  std::vector<engine::Ref<GoodPeople>> _goodPeopleTemplates;
  std::vector<engine::Ref<BadPeople>> _badPeopleTemplates;
  int _count = 0;  // pairs in a level; 0 or less: no limit
  float _firstTime = 1.0f;
  float _minInterval = 2.0f;
  float _maxInterval = 3.0f;
  int _maxConcurrentBadPeople = 10;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  // One more idle copy for a pool short of the level's worst case; true when one was made.
  bool WarmPools();
  // A body waiting for its give-back, on game time. Kept here rather than as a delayed give-back
  // of the pool so that a death costs no allocation once the lists have their size.
  template <typename T>
  struct Body {
    engine::Ref<T> people;
    float timeLeft = 0.0f;
  };
  template <typename T>
  void GiveBack(std::vector<Body<T>>& bodies, float dt);

  void HandleGoodPeopleDead(GoodPeople* people);
  void HandleBadPeopleDead(BadPeople* people);
  void DespawnAll();

  bool _isInitialized = false;
  engine::Ref<framework::ObjectPoolDictionary> _dictionary;
  std::vector<engine::Ref<GoodPeople>> _goodPeoples;
  std::vector<engine::Ref<BadPeople>> _badPeoples;
  std::vector<Body<GoodPeople>> _goodBodies;
  std::vector<Body<BadPeople>> _badBodies;
  int _currentCount = 0;
  float _interval = 0.0f;
  engine::EventHandle _goodDeadSubscription = 0;
  engine::EventHandle _badDeadSubscription = 0;
};

}  // namespace game
