#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/gamesservices/IGamesServices.h"

namespace engine {

// How the local games services of this process are set up: the program's command line and the
// tools choose, before the first world asks for its client.
struct GamesServicesSettings {
  // The local back end's database; empty: LocalGamesServices::DATABASE_FILE in the user data
  // folder. Two installations of one machine share their cloud by naming the same file.
  std::filesystem::path databasePath;
  // The network is reported unreachable whatever the database says (highnoon --offline).
  bool offline = false;
  // Frames are stepped rather than paced by the clock (scripted, recorded and automatic runs): each
  // frame waits for the database work asked before it, so that every answer comes at the next frame
  // and a run is the same run however fast the machine is.
  bool lockstep = false;
};

// The platform's games services: one access point for the program, one back end per engine world.
// Unless another is set in that world, the back end is the local one over the settings' database,
// made on first use. Its Update runs at the start of every frame of the world. Main thread only.
class GamesServices {
 public:
  static IGamesServices& Client();
  // Puts `client` in place and hands back the one it replaces; none goes back to the local one.
  static std::unique_ptr<IGamesServices> SetClient(std::unique_ptr<IGamesServices> client);

  // The process's settings for the local back ends made from now on.
  static const GamesServicesSettings& Settings();
  static void SetSettings(GamesServicesSettings settings);
  // The database the local back end uses with the current settings.
  static std::filesystem::path DatabasePath();

  // A back end was asked to show a leaderboard screen: the board's id and the page it shows (the
  // local back end draws it with LeaderboardScreen). Raised on the main thread, in the client's world.
  static inline StaticEvent<const std::string&, const std::vector<LeaderboardScore>&> OnShowLeaderboard;
};

}  // namespace engine
