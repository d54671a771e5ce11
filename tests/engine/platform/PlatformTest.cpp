#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrivateDataFolder.h"

using namespace engine;

namespace {

// Sets or clears an environment variable for the length of a scope. A null value removes the
// variable, while an empty string leaves it set but empty, a difference the override cases depend
// on.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const char* value) : _name(std::move(name)) {
    // The old value is copied at once, because the pointer from getenv may no longer be valid
    // after setenv or unsetenv.
    if (const char* old = std::getenv(_name.c_str())) _old = old;
    if (value)
      ::setenv(_name.c_str(), value, 1);
    else
      ::unsetenv(_name.c_str());
  }
  ~ScopedEnv() {
    if (_old)
      ::setenv(_name.c_str(), _old->c_str(), 1);
    else
      ::unsetenv(_name.c_str());
  }
  // A copy would restore the variable a second time, possibly after a later guard has changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string _name;
  // Empty when the variable was not set before, so the destructor removes it rather than leaving
  // an empty value behind.
  std::optional<std::string> _old;
};

}  // namespace

TEST(UserDataFolder, OneRuleInOrderOfPrecedence) {
  ASSERT_EQ(Platform::UserDataFolderName(), "highnoon");
  ASSERT_EQ(Platform::UserDataVariable(), "HIGHNOON_DATA_DIR");
  struct Case {
    const char* set;
    const char* override;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/set", "/over", "/xdg", "/home/p", "/set"},
      {nullptr, "/over", "/xdg", "/home/p", "/over"},
      {nullptr, "", "/xdg", "/home/p", "/xdg/highnoon"},  // an empty override counts as none
      {nullptr, nullptr, "/xdg", "/home/p", "/xdg/highnoon"},
      {nullptr, nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/highnoon"},  // not absolute: ignored
      {nullptr, nullptr, "", "/home/p", "/home/p/.local/share/highnoon"},
  };
  for (const Case& c : cases) {
    ScopedEnv over(Platform::UserDataVariable(), c.override);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    Platform::SetUserDataFolder(c.set ? c.set : "");
    EXPECT_EQ(Platform::UserDataFolder(), c.expected) << (c.set ? c.set : "") << " " << (c.override ? c.override : "-");
  }
  Platform::SetUserDataFolder("");
}

// A relative folder is taken from the working folder and handed out whole, so that no name (one that
// starts with a dash among them) ever reaches a file call or a helper program as it was given; a
// folder set is taken from the working folder of the moment it is set.
TEST(UserDataFolder, ARelativeFolderIsHandedOutAbsolute) {
  const std::filesystem::path here = std::filesystem::current_path();
  {
    ScopedEnv over(Platform::UserDataVariable(), "-data");
    EXPECT_EQ(Platform::UserDataFolder(), here / "-data");
  }
  {
    ScopedEnv over(Platform::UserDataVariable(), nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "-home");
    EXPECT_EQ(Platform::UserDataFolder(), here / "-home/.local/share/highnoon");
  }
  Platform::SetUserDataFolder("-set");
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  EXPECT_EQ(Platform::UserDataFolder(), here / "-set");
  std::filesystem::current_path(here);
  Platform::SetUserDataFolder("");
}

// The name keeps letters and digits in lower case and loses spaces and punctuation, so "Dust Devil
// 2: Ride!" becomes dustdevil2ride. The variable is the same in upper case plus _DATA_DIR.
TEST(UserDataFolder, TheFolderAndItsVariableFollowTheProductName) {
  World world;
  auto file = std::filesystem::temp_directory_path() / "hn_platform_project.json";
  // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
  // Load reads it.
  std::ofstream(file) << R"({"productName": "Dust Devil 2: Ride!"})";
  ASSERT_TRUE(ProjectSettings::Load(file));
  EXPECT_EQ(Platform::UserDataFolderName(), "dustdevil2ride");
  EXPECT_EQ(Platform::UserDataVariable(), "DUSTDEVIL2RIDE_DATA_DIR");
  {
    // An override from the surrounding environment would outrank XDG_DATA_HOME and hide the name
    // under test.
    ScopedEnv over(Platform::UserDataVariable(), nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(Platform::UserDataFolder(), "/xdg/dustdevil2ride");
  }
  std::filesystem::remove(file);
  ASSERT_TRUE(ProjectSettings::Load());
  EXPECT_EQ(Platform::UserDataFolderName(), "highnoon");
}

// A run that keeps away from the player's data has a fresh folder of its own, before every other
// choice of the folder, for as long as it holds it; then the folder goes with all it holds.
TEST(PrivateDataFolder, IsAFreshFolderOfTheRunsOwnBeforeEveryOtherChoiceAndGoesWithItsHold) {
  ScopedEnv over(Platform::UserDataVariable(), "/player");
  std::filesystem::path made;
  {
    PrivateDataFolder folder;
    ASSERT_TRUE(folder.IsMade()) << folder.Error();
    made = folder.Path();
    EXPECT_EQ(made.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(Platform::UserDataFolder(), made);
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_TRUE(std::filesystem::is_empty(made));

    Platform::SetUserDataFolder("/set");
    EXPECT_EQ(Platform::UserDataFolder(), made) << "a folder chosen later does not lead out of it";
    {
      PrivateDataFolder inner;
      ASSERT_TRUE(inner.IsMade()) << inner.Error();
      EXPECT_NE(inner.Path(), made);
      EXPECT_EQ(Platform::UserDataFolder(), inner.Path());
    }
    EXPECT_EQ(Platform::UserDataFolder(), made);
    std::filesystem::create_directories(made / "covers");
    std::ofstream(made / "covers" / "shot.png") << "png";
    std::ofstream(made / "prefs.dat") << "prefs";
  }
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_EQ(Platform::UserDataFolder(), "/set");
  Platform::SetUserDataFolder("");
  EXPECT_EQ(Platform::UserDataFolder(), "/player");

  // No temporary folder: nothing is made, and the folder stays the player's for the caller to refuse.
  ScopedEnv tmp("TMPDIR", "/no/such/folder");
  PrivateDataFolder none;
  EXPECT_FALSE(none.IsMade());
  EXPECT_NE(none.Error().find("/no/such/folder"), std::string::npos) << none.Error();
  EXPECT_EQ(Platform::UserDataFolder(), "/player");
}

// The window is the process's: worlds share it, the last one to let go closes it, and each world
// that holds it pumps its events into its own application and screen.
TEST(PlatformWindow, WorldsShareTheWindowAndPumpItsEventsIntoTheirOwnState) {
  WindowSettings settings;
  settings.offscreen = true;
  settings.width = 64;
  settings.height = 96;
  settings.msaaSamples = 0;
  // Watches the window without keeping it open, so expired() tells whether some world still holds
  // it.
  std::weak_ptr<Window> seen;
  {
    World first;
    std::string error;
    std::shared_ptr<Window> window = Platform::OpenWindow(settings, error);
    if (!window) GTEST_SKIP() << "no offscreen surface: " << error;
    seen = window;
    window.reset();  // the world's hold keeps it open
    ASSERT_NE(Platform::GetWindow(), nullptr);
    {
      World second;
      EXPECT_EQ(Platform::GetWindow(), nullptr) << "not this world's until it asks";
      EXPECT_EQ(Platform::OpenWindow(settings, error).get(), seen.lock().get()) << "the same window, shared";
      settings.offscreen = false;
      EXPECT_EQ(Platform::OpenWindow(settings, error), nullptr) << "no second window of another kind beside it";
      EXPECT_FALSE(error.empty());
      settings.offscreen = true;

      // A resize goes to the screen of the world that pumps it; a close request quits that world.
      Screen::SetSize(1, 1);
      // The event carries no size, and the screen was just set to 1 by 1, so a match with the
      // window's pixel size must come from handling the event.
      SDL_Event resize{};
      resize.type = SDL_WINDOWEVENT;
      resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
      SDL_PushEvent(&resize);
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      // One step of the loop handles both queued events while the second world is the current one.
      PlayerLoop::Step(0.016f);
      EXPECT_EQ(Screen::Width(), seen.lock()->PixelWidth());
      EXPECT_EQ(Screen::Height(), seen.lock()->PixelHeight());
      EXPECT_TRUE(Application::IsQuitting());
    }
    EXPECT_FALSE(seen.expired()) << "the first world still holds it";
    EXPECT_FALSE(Application::IsQuitting()) << "the other world's quit";
    // The second world is gone and the first one lets go here, so no holder is left and the window
    // closes.
    Platform::CloseWindow();
    EXPECT_EQ(Platform::GetWindow(), nullptr);
    EXPECT_TRUE(seen.expired());
    std::string error2;
    ASSERT_NE(Platform::OpenWindow(settings, error2), nullptr) << error2;
  }
  EXPECT_TRUE(seen.expired()) << "dropping the world lets go of it";
}
