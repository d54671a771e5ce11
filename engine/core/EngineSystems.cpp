#include "engine/core/EngineSystems.h"

#include <array>

#include "engine/core/World.h"

namespace engine {

namespace {
// Filled by the modules' static initialisers, read by the player loop afterwards. Empty before any
// dynamic initialisation runs, whichever module's comes first.
constinit std::array<EngineSystems::Work, ENGINE_SYSTEM_COUNT> g_provided{};
}  // namespace

bool EngineSystems::Provide(ESystem system, Work work) {
  g_provided[static_cast<std::size_t>(system)] = work;
  return true;
}

void EngineSystems::Run(ESystem system, World& world) {
  if (Work work = g_provided[static_cast<std::size_t>(system)]) work(world);
}

}  // namespace engine
