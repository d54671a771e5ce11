/*
 * Gives each world its own games services client and keeps one set of settings for the whole
 * process. Client() makes a local back end on first use, from a copy of the settings with the
 * database path filled in, and SetClient swaps in another. The hook registered below updates the
 * current world's client once it exists.
 */
#include "engine/gamesservices/GamesServices.h"

#include "engine/core/EngineSystems.h"
#include "engine/core/World.h"
#include "engine/gamesservices/LocalGamesServices.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

// The process's settings, as the user data folder is the process's.
GamesServicesSettings& ProcessSettings() {
  static GamesServicesSettings settings;
  return settings;
}

struct GamesServicesState {
  std::unique_ptr<IGamesServices> client;
};
GamesServicesState& S() { return World::Current().Get<GamesServicesState>(); }

// Checks for a client without making one, so a world that has not asked for its games services
// skips the update.
const bool PROVIDED = EngineSystems::Provide(ESystem::GamesServices, [](World& world) {
  if (GamesServicesState* s = world.Find<GamesServicesState>(); s && s->client) s->client->Update();
});

}  // namespace

IGamesServices& GamesServices::Client() {
  GamesServicesState& s = S();
  if (!s.client) {
    GamesServicesSettings settings = ProcessSettings();
    settings.databasePath = DatabasePath();
    s.client = std::make_unique<LocalGamesServices>(std::move(settings));
  }
  return *s.client;
}

// The caller owns what comes back; it is null when the world had no client yet.
std::unique_ptr<IGamesServices> GamesServices::SetClient(std::unique_ptr<IGamesServices> client) {
  GamesServicesState& s = S();
  std::unique_ptr<IGamesServices> previous = std::move(s.client);
  s.client = std::move(client);
  return previous;
}

const GamesServicesSettings& GamesServices::Settings() { return ProcessSettings(); }

void GamesServices::SetSettings(GamesServicesSettings settings) { ProcessSettings() = std::move(settings); }

std::filesystem::path GamesServices::DatabasePath() {
  const GamesServicesSettings& settings = ProcessSettings();
  if (!settings.databasePath.empty()) return settings.databasePath;
  return Platform::UserDataFolder() / LocalGamesServices::DATABASE_FILE;
}

}  // namespace engine
