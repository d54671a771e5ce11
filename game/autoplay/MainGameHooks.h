#pragma once
#include "game/autoplay/BotPlayer.h"
#include "game/autoplay/StateDump.h"

namespace game {

// The automatic player and the state dump on the main game: the bot drags under the gunslinger's
// rules (his turn speed per pixel, the aim read off his aim line), lifts once the aim line is on its
// target, and presses the screens' buttons where they are shown (PLAY, HOME after a level, the
// continue offer's two); the dump reads the gunslinger and the hearts.
class MainGameHooks {
 public:
  // False when the loaded scenes hold no main game with its gunslinger and people generator.
  static bool Attach(BotPlayer& bot);
  static void Attach(StateDump& dump);
};

}  // namespace game
