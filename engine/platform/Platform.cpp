/*
 * Shares one SDL window among worlds and works out where the player's data lives. A process-wide
 * weak pointer finds the open window while each world's PlatformState holds a strong one, so the
 * window goes with its last holder. The WindowEvents handler drains SDL's queue for a world that
 * has such a state: input sees each event first, and what it leaves can quit, pause, resize or
 * toggle full screen. The data folder is resolved anew on every call, from two process-wide paths
 * and then the environment.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/SdlInput.h"

namespace engine {

namespace {

// The process's window, while some world holds it.
std::weak_ptr<Window>& OpenOne() {
  // Weak, so this entry alone never keeps the window alive; lock() gives null once the last holder
  // has let go.
  static std::weak_ptr<Window> window;
  return window;
}

std::filesystem::path& ChosenUserData() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path& PrivateUserData() {
  static std::filesystem::path path;
  return path;
}

// One world's hold on the window; the world's WindowEvents system pumps it.
struct PlatformState {
  PlatformState() {
    // The listener captures nothing and looks the window up when it is called, so it acts on the
    // world current at that moment and does nothing without a window.
    Application::OnNeverSleepChanged.Add([](bool never) {
      if (Window* w = Platform::GetWindow()) w->SetNeverSleep(never);
    });
  }
  PlatformState(const PlatformState&) = delete;
  PlatformState& operator=(const PlatformState&) = delete;

  std::shared_ptr<Window> window;
};
PlatformState& S() { return World::Current().Get<PlatformState>(); }

const bool PROVIDED = EngineSystems::Provide(ESystem::WindowEvents, [](World& world) {
  if (world.Find<PlatformState>()) Platform::PumpEvents();
});

std::filesystem::path FromEnvironment(const std::string& name) {
  // An unset variable and one set to nothing both come back as an empty path, so callers need only
  // test empty().
  const char* value = std::getenv(name.c_str());
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
  std::filesystem::path home = FromEnvironment("HOME");
  if (!home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving `found` null, so both are
  // tested. pw_dir points into `buffer`; the returned path copies it before the buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// The folder the environment chooses: the override, XDG_DATA_HOME, home, the working folder.
std::filesystem::path FromEnvironmentRules() {
  // The override is the folder itself, with no name added: for "mygame2", MYGAME2_DATA_DIR=/tmp/x
  // gives /tmp/x, while XDG_DATA_HOME=/tmp/x gives /tmp/x/mygame2.
  std::filesystem::path over = FromEnvironment(Platform::UserDataVariable());
  if (!over.empty()) return over;
  const std::string name = Platform::UserDataFolderName();
  // A relative XDG_DATA_HOME is invalid and to be ignored.
  std::filesystem::path xdg = FromEnvironment("XDG_DATA_HOME");
  if (xdg.is_absolute()) return xdg / name;
  std::filesystem::path home = HomeFolder();
  if (!home.empty()) return home / ".local" / "share" / name;
  std::error_code ec;
  // On failure `here` is empty, and the result is then the bare relative name.
  std::filesystem::path here = std::filesystem::current_path(ec);
  Log::Warning("user data folder: no home folder; using {} in the working folder", name);
  return here / name;
}

// `path` from the root; as it is when the working folder cannot be read.
std::filesystem::path Whole(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::absolute(path, ec);
  return ec ? path : whole;
}

}  // namespace

std::shared_ptr<Window> Platform::OpenWindow(const WindowSettings& settings, std::string& error) {
  PlatformState& s = S();
  std::shared_ptr<Window> window = OpenOne().lock();
  if (window && window->IsOffscreen() != settings.offscreen) {
    // Held by this world or another: let go of it (CloseWindow) before asking for the other kind.
    error = window->IsOffscreen() ? "the offscreen surface is open; no window can be opened beside it"
                                  : "the window is open; no offscreen surface can be opened beside it";
    return nullptr;
  }
  if (!window) {
    // A failed open returns before anything is stored, so the world's state and the shared entry
    // stay as they were.
    std::unique_ptr<Window> made = Window::Open(settings, error);
    if (!made) return nullptr;
    window = std::move(made);
    OpenOne() = window;
  }
  s.window = window;
  // The listener hears only of changes, so a window just obtained must be given the present
  // setting here.
  s.window->SetNeverSleep(Application::NeverSleep());
  return window;
}

void Platform::CloseWindow() {
  if (PlatformState* s = World::Current().Find<PlatformState>()) s->window.reset();
}

Window* Platform::GetWindow() {
  PlatformState* s = World::Current().Find<PlatformState>();
  return s ? s->window.get() : nullptr;
}

void Platform::PumpEvents() {
  Window* window = GetWindow();
  if (!window) return;
  SDL_Event e;
  int ww = 0, wh = 0;
  // Input handling gets both sizes with each event. They are read once here and again on a size
  // change, so events later in the queue are handled with the new size.
  window->Size(ww, wh);
  int pw = window->PixelWidth(), ph = window->PixelHeight();
  while (SDL_PollEvent(&e)) {
    if (SdlInput::HandleEvent(e, ww, wh, pw, ph)) continue;
    switch (e.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        Application::SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        Application::SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          window->Size(ww, wh);
          pw = window->PixelWidth();
          ph = window->PixelHeight();
          Screen::SetSize(pw, ph);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          Application::SetPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          Application::SetPaused(false);
        }
        break;
      case SDL_KEYDOWN:
        // Key repeats are dropped, or holding F11 would flip full screen again and again. The
        // break leaves the switch, not the event loop.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
          window->SetFullscreen(!window->IsFullscreen());
        break;
      default:
        break;
    }
  }
}

std::string Platform::UserDataFolderName() {
  std::string name;
  // The unsigned type matters: passing a negative char to isalnum is undefined. A name with no
  // letter or digit, such as "!!!", ends up as "app".
  for (unsigned char c : ProjectSettings::ProductName())
    if (std::isalnum(c)) name += static_cast<char>(std::tolower(c));
  return name.empty() ? "app" : name;
}

std::string Platform::UserDataVariable() {
  std::string variable = UserDataFolderName();
  for (char& c : variable) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return variable + "_DATA_DIR";
}

std::filesystem::path Platform::UserDataFolder() {
  // The private folder is tested first so that a folder set by the user cannot override it. An
  // empty path means "not set" for both.
  if (!PrivateUserData().empty()) return PrivateUserData();
  if (!ChosenUserData().empty()) return ChosenUserData();
  // Handed out whole: a relative folder is taken from the working folder, so that no name ("-data")
  // reaches a file call or a helper program as it was written.
  return Whole(FromEnvironmentRules());
}

// A relative folder is taken from the working folder of now.
void Platform::SetUserDataFolder(std::filesystem::path path) { ChosenUserData() = path.empty() ? path : Whole(path); }

const std::filesystem::path& Platform::PrivateUserDataFolder() { return PrivateUserData(); }

void Platform::SetPrivateUserDataFolder(std::filesystem::path path) { PrivateUserData() = std::move(path); }

}  // namespace engine
