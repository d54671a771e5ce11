/*
 * Keeps the running application's flags in the current world and answers the other questions from
 * project settings, the asset root and build macros. The setters that notify return early when the
 * value is unchanged, then store the flag before telling anyone, so a listener that reads it back
 * sees the new value. Pause and quit reach the components first and the event's subscribers
 * second.
 */
#include "engine/core/Application.h"

#include "engine/core/Assets.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"

#ifndef HN_VERSION
#define HN_VERSION "0.0.0"
#endif

namespace engine {

namespace {
struct AppState {
  bool neverSleep = false;
  bool multiTouch = false;
  bool paused = false;
  bool quitting = false;
};
AppState& A() { return World::Current().Get<AppState>(); }
}  // namespace

const std::string& Application::ProductName() { return ProjectSettings::ProductName(); }
std::filesystem::path Application::DataPath() { return Assets::Root(); }
bool Application::NeverSleep() { return A().neverSleep; }
bool Application::MultiTouchEnabled() { return A().multiTouch; }
void Application::SetMultiTouchEnabled(bool enabled) { A().multiTouch = enabled; }
bool Application::IsPaused() { return A().paused; }
bool Application::IsQuitting() { return A().quitting; }

const std::string& Application::Version() {
  static const std::string version = HN_VERSION;
  return version;
}

void Application::SetNeverSleep(bool never) {
  if (A().neverSleep == never) return;
  A().neverSleep = never;
  OnNeverSleepChanged.Raise(never);
}

bool Application::IsMobilePlatform() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

void Application::SetPaused(bool paused) {
  if (A().paused == paused) return;
  A().paused = paused;
  Lifecycle::CallScope scope;
  Lifecycle::BroadcastApplicationPause(paused);
  OnPause.Raise(paused);
}

void Application::Quit() {
  // Nothing here clears the flag, so a Quit called again, even from a quit handler, returns at
  // once.
  if (A().quitting) return;
  A().quitting = true;
  Lifecycle::CallScope scope;
  Lifecycle::BroadcastApplicationQuit();
  OnQuit.Raise();
  // Asked for last, after components and subscribers have been told.
  PlayerLoop::RequestQuit();
}

}  // namespace engine
