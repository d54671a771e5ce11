#pragma once
#include "engine/core/Reflection.h"

namespace framework {

// One step of difficulty: the numbers a level is played with. Authored as data with the scene.
struct DifficultData {
  // The most attackers a level may have; the people's pools are warmed to that many. A file asking
  // for more is refused.
  static constexpr int MAX_PEOPLE_COUNT = 1000;

  int PeopleCount = 0;               // attackers to shoot in a level; the divisor of its completion
  float PeopleMinInterval = 0.0f;    // shortest wait between two spawns, seconds
  float PeopleMaxInterval = 0.0f;    // longest wait between two spawns, seconds
  int AllowGoodPeopleDeadCount = 0;  // protected people that may be lost before the level is lost
  int ScoreMultiplier = 0;           // score for each attacker shot

  void Fields(engine::FieldVisitor& v) {
    v("PeopleCount", PeopleCount, {.max = MAX_PEOPLE_COUNT});
    v("PeopleMinInterval", PeopleMinInterval);
    v("PeopleMaxInterval", PeopleMaxInterval);
    v("AllowGoodPeopleDeadCount", AllowGoodPeopleDeadCount);
    v("ScoreMultiplier", ScoreMultiplier);
  }

  bool operator==(const DifficultData&) const = default;
};

}  // namespace framework
