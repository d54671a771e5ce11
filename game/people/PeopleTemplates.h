#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"

namespace game {

class GoodPeople;
class BadPeople;
class PeopleGenerator;

// The people's templates: a character of the animation assets (its rig, meshes and controller, the
// root on "People") with what play adds to it: a capsule collider on the root, a navigation agent
// tuned for its side, the people component with its death sound and its appear and fall effects.
// Collider and agent start disabled; the people component turns them on after appearing.
class PeopleTemplates {
 public:
  // Agents. Attackers are a little faster than fleeing bystanders, so they walk straight up to a
  // resting bystander, while one that runs keeps its metre of lead for some seconds (it turns away
  // from corners, the attacker re-aims only every 0.3 s) before it is caught up with. Radii fit the
  // characters' shoulders. See docs/people.md for the figures.
  static constexpr float GOOD_SPEED = 3.0f;
  static constexpr float BAD_SPEED = 3.2f;
  static constexpr float ACCELERATION = 10.0f;
  static constexpr float ANGULAR_SPEED = 540.0f;
  static constexpr float AGENT_RADIUS = 0.35f;
  static constexpr float AGENT_HEIGHT = 1.8f;
  // The collider: an upright capsule from the feet to the top of the hat.
  static constexpr float CAPSULE_RADIUS = 0.3f;
  static constexpr float CAPSULE_HEIGHT = 1.8f;

  // The bystanders' and attackers' characters.
  static const std::vector<std::string_view>& GoodCharacters();
  static const std::vector<std::string_view>& BadCharacters();

  // A template built from the character template `character`, under `holder` (keep the holder
  // inactive so that templates never run). None, with an error logged, when the character cannot be
  // loaded.
  static GoodPeople* MakeGoodPeople(std::string_view character, engine::Transform* holder);
  static BadPeople* MakeBadPeople(std::string_view character, engine::Transform* holder);
  // Every character as a template under `holder`, handed to the generator (before its creation).
  static void Fill(PeopleGenerator& generator, engine::Transform* holder);
};

}  // namespace game
