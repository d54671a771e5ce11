/*
 * Keeps one share sheet per world and builds the desktop one on first use when none was set.
 */
#include "engine/services/Share.h"

#include "engine/core/World.h"
#include "engine/services/DesktopShareSheet.h"

namespace engine {

namespace {
struct ShareState {
  std::unique_ptr<IShareSheet> sheet;
};
ShareState& S() { return World::Current().Get<ShareState>(); }
}  // namespace

IShareSheet& Share::Sheet() {
  ShareState& s = S();
  if (!s.sheet) s.sheet = std::make_unique<DesktopShareSheet>();
  return *s.sheet;
}

std::unique_ptr<IShareSheet> Share::SetSheet(std::unique_ptr<IShareSheet> sheet) {
  ShareState& s = S();
  // Moved out first, since the assignment below would otherwise destroy the old sheet instead of
  // handing it to the caller.
  std::unique_ptr<IShareSheet> previous = std::move(s.sheet);
  s.sheet = std::move(sheet);
  return previous;
}

}  // namespace engine
