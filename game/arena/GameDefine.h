#pragma once

namespace game {

// The physics layers the game relies on, looked up by name once, the first time they are read.
// Every environment's ground is on "Environment"; every person's collider is on "People".
class GameDefine {
 public:
  static int LAYER_ENVIRONMENT();
  static int LAYER_PEOPLE();
};

}  // namespace game
