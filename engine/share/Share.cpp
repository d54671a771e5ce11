/*
 * Gives each world its own share sheet, with the default back end picked at compile time and built
 * on first use.
 */
#include "engine/share/Share.h"

#include "engine/core/World.h"
#if defined(__ANDROID__)
#include "engine/share/AndroidShareSheet.h"
#else
#include "engine/share/DesktopShareSheet.h"
#endif

namespace engine {

namespace {
struct ShareState {
  std::unique_ptr<IShareSheet> sheet;
};
// Looked up on every call, so a change of the current world also changes the sheet in use.
ShareState& S() { return World::Current().Get<ShareState>(); }
}  // namespace

IShareSheet& Share::Sheet() {
  ShareState& s = S();
  if (!s.sheet) {
#if defined(__ANDROID__)
    s.sheet = std::make_unique<AndroidShareSheet>();
#else
    s.sheet = std::make_unique<DesktopShareSheet>();
#endif
  }
  return *s.sheet;
}

std::unique_ptr<IShareSheet> Share::SetSheet(std::unique_ptr<IShareSheet> sheet) {
  ShareState& s = S();
  std::unique_ptr<IShareSheet> previous = std::move(s.sheet);
  // A null `sheet` leaves the slot empty, and the next Sheet() fills it with the default.
  s.sheet = std::move(sheet);
  return previous;
}

}  // namespace engine
