#include "engine/core/Application.h"

#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"

#ifndef HN_VERSION
#define HN_VERSION "0.0.0"
#endif

namespace engine {

bool Application::_neverSleep = false;
bool Application::_multiTouch = false;
bool Application::_paused = false;
bool Application::_quitting = false;
Event<bool> Application::OnPause;
Event<> Application::OnQuit;
Event<bool> Application::OnNeverSleepChanged;

const std::string& Application::Version() {
  static const std::string version = HN_VERSION;
  return version;
}

void Application::SetNeverSleep(bool never) {
  if (_neverSleep == never) return;
  _neverSleep = never;
  OnNeverSleepChanged.Raise(never);
}

bool Application::IsMobilePlatform() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

std::filesystem::path Application::DataPath() { return Assets::Root(); }

std::filesystem::path Application::PersistentDataPath() {
  if (const char* dir = std::getenv("HIGHNOON_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "highnoon";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/highnoon";
  return std::filesystem::current_path() / "highnoon-data";
}

void Application::SetPaused(bool paused) {
  if (_paused == paused) return;
  _paused = paused;
  Lifecycle::BroadcastApplicationPause(paused);
  OnPause.Raise(paused);
}

void Application::Quit() {
  if (_quitting) return;
  _quitting = true;
  Lifecycle::BroadcastApplicationQuit();
  OnQuit.Raise();
  PlayerLoop::RequestQuit();
}

void Application::Reset() {
  _neverSleep = false;
  _multiTouch = false;
  _paused = false;
  _quitting = false;
}

}  // namespace engine
