#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace engine {

// The machine under the engine: the window and its event pump, and the folders of the program's
// user data.
//
// The window is one per process: a world that opens it while another world has it open shares that
// one, and it closes when the last world holding it lets go (or is dropped). While a world holds the
// window, its loop pumps the window's events at the start of EarlyUpdate: touches and the mouse go
// to the input system, a resize to the screen metrics, a close request quits, going to the
// background or minimising pauses (and coming back resumes), F11 or Alt+Enter toggles full screen.
// The screen saver follows Application::NeverSleep. Main thread only.
class Platform {
 public:
  // The window for the current world: the one already open when there is one of the same kind
  // (offscreen or not), else a new one. Nullptr, with the reason in `error`, when none can be had.
  // A caller that keeps the returned pointer (the graphics device does) keeps the window open.
  static std::shared_ptr<Window> OpenWindow(const WindowSettings& settings, std::string& error);
  // The current world lets go of its window.
  static void CloseWindow();
  // The current world's window, or nullptr.
  static Window* GetWindow();
  // Handles the pending events of the current world's window (the loop does this every frame).
  static void PumpEvents();

  // The folder of the player's data on this machine. In order of precedence: the folder of a
  // living PrivateDataFolder (a run that keeps away from the player's data), the folder set with
  // SetUserDataFolder, the environment variable UserDataVariable() names (tests and demos),
  // $XDG_DATA_HOME/<UserDataFolderName()> when that variable holds an absolute path, and
  // ~/.local/share/<UserDataFolderName()>; with no home folder, that name in the working folder.
  // Always a whole path: a relative one is taken from the working folder (when it is set, for
  // SetUserDataFolder), so that no folder name can read as an option ("-data").
  static std::filesystem::path UserDataFolder();
  // An empty path goes back to the environment.
  static void SetUserDataFolder(std::filesystem::path path);
  // The product's name from the project settings, lower case, letters and digits only: "My Game 2"
  // becomes "mygame2".
  static std::string UserDataFolderName();
  // The environment variable that overrides the folder: the folder name in upper case, then
  // "_DATA_DIR" ("MYGAME2_DATA_DIR").
  static std::string UserDataVariable();
  // The folder of the PrivateDataFolder in force; empty when there is none.
  static const std::filesystem::path& PrivateUserDataFolder();

 private:
  friend class PrivateDataFolder;
  static void SetPrivateUserDataFolder(std::filesystem::path path);
};

}  // namespace engine
