#include "engine/core/EngineSystems.h"

#include <array>

#include "engine/core/World.h"

namespace engine {

namespace {
// Filled by the modules' static initialisers, read by the player loop afterwards.
std::array<EngineSystems::Work, ENGINE_SYSTEM_COUNT>& Provided() {
  static std::array<EngineSystems::Work, ENGINE_SYSTEM_COUNT> work{};
  return work;
}
}  // namespace

bool EngineSystems::Provide(ESystem system, Work work) {
  Provided()[static_cast<std::size_t>(system)] = work;
  return true;
}

void EngineSystems::Run(ESystem system, World& world) {
  if (Work work = Provided()[static_cast<std::size_t>(system)]) work(world);
}

}  // namespace engine
