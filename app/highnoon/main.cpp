// highnoon: the game's executable. It opens the window (or runs headless or offscreen), loads the
// main scene with the application frame (start-up defaults, initialisation order, dispatcher) and
// runs the player loop. Until the gunslinger and the people arrive, the arena viewer is what it
// shows; any other scene file can be shown with --scene.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/highnoon/EnvironmentViewer.h"
#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ProjectSettings.h"
#include "engine/input/Keyboard.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/Prefs.h"
#include "framework/registry/FrameworkTypes.h"
#include "game/arena/ArenaTypes.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UiTypes.h"
#include "framework/singleton/SingletonTypes.h"

namespace {

struct Options {
  bool headless = false;
  bool offscreen = false;
  int frames = -1;  // -1: the mode's default
  bool seeded = false;
  int seed = 0;
  std::string scene = "Main";
  std::string screenshot;
  bool navmesh = false;
  std::string input;
  int width = 540;
  int height = 960;
  bool sized = false;
};

void Usage() {
  std::puts(
      "usage: highnoon [--headless] [--frames N] [--seed S] [--scene NAME] [--screenshot FILE]\n"
      "                [--window WxH] [--input FILE] [--offscreen] [--navmesh] [--verbose] [--help]\n"
      "  With no --scene (or --scene Environment_0N) the arena viewer runs: Left/Right or a tap on\n"
      "  the left/right third steps through the ten arenas, 0-9 jump, N or a tap in the middle\n"
      "  shows the navigation mesh and the sampled positions.\n"
      "  --headless         run without a window: the null renderer and no audio\n"
      "  --frames N         stop after N frames (headless default 180, window default: until closed;\n"
      "                     0 runs until quit)\n"
      "  --seed S           seed the shared random generator after start-up\n"
      "  --scene NAME       the scene to load (default: the viewer; any file of assets/scenes)\n"
      "  --navmesh          start the viewer with the navigation overlay shown\n"
      "  --screenshot FILE  write frame N (default 60) as a PNG file and exit\n"
      "  --window WxH       the window's size in pixels (default 540x960, portrait)\n"
      "  --input FILE       play a scripted input file of timed touches (see docs/rendering.md);\n"
      "                     headless, frames then last a 60th of a second each\n"
      "  --offscreen        draw with no display (SDL's offscreen driver), as tests do\n"
      "  --verbose          print info lines of the log\n"
      "  F11 or Alt+Enter toggles full screen; the left mouse button is the finger.");
}

bool ParseInt(std::string_view text, int& out) {
  char* end = nullptr;
  std::string s(text);
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseSize(std::string_view text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && width > 0 && height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto next = [&](int& out) {
      if (i + 1 >= argc || !ParseInt(argv[i + 1], out)) {
        std::fprintf(stderr, "highnoon: %s needs a number\n", argv[i]);
        std::exit(2);
      }
      ++i;
    };
    auto text = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "highnoon: %s needs a value\n", argv[i]);
        std::exit(2);
      }
      out = argv[++i];
    };
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--offscreen") {
      options.offscreen = true;
    } else if (a == "--frames") {
      next(options.frames);
    } else if (a == "--seed") {
      next(options.seed);
      options.seeded = true;
    } else if (a == "--scene") {
      text(options.scene);
    } else if (a == "--screenshot") {
      text(options.screenshot);
    } else if (a == "--input") {
      text(options.input);
    } else if (a == "--window") {
      std::string size;
      text(size);
      if (!ParseSize(size, options.width, options.height)) {
        std::fprintf(stderr, "highnoon: --window needs WIDTHxHEIGHT, e.g. 540x960\n");
        return 2;
      }
      options.sized = true;
    } else if (a == "--navmesh") {
      options.navmesh = true;
    } else if (a == "--verbose") {
      engine::Log::SetVerbose(true);
    } else {
      std::fprintf(stderr, "highnoon: unknown option %s (see --help)\n", argv[i]);
      return 2;
    }
  }
  if (options.frames < 0) options.frames = options.headless ? 180 : (options.screenshot.empty() ? 0 : 60);
  if (!options.screenshot.empty() && options.frames == 0) options.frames = 60;

  auto start = std::chrono::steady_clock::now();
  engine::ProjectSettings::Load();
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  framework::RegisterFrameworkTypes();
  game::RegisterArenaTypes();
  engine::TypeRegistry::Register<app::EnvironmentViewer>();
  engine::Input::Install();
  engine::Keyboard::Install();

  engine::GraphicsSettings graphics;
  graphics.mode = options.headless ? engine::EGraphicsMode::Null
                                   : (options.offscreen ? engine::EGraphicsMode::Offscreen : engine::EGraphicsMode::Window);
  graphics.window.width = options.width;
  graphics.window.height = options.height;
  if (!engine::Graphics::Start(graphics)) {
    std::fprintf(stderr, "highnoon: no graphics: %s (try --headless)\n", engine::Graphics::LastError().c_str());
    return 1;
  }
  if (options.headless) {
    if (options.sized) engine::Screen::SetSize(options.width, options.height);
    std::printf("High Noon %s: headless; nothing is drawn.\n", engine::Application::Version().c_str());
  } else {
    std::printf("High Noon %s: %s, %d x %d\n", engine::Application::Version().c_str(), engine::Graphics::Device().Describe().c_str(),
                engine::Screen::Width(), engine::Screen::Height());
    engine::PlayerLoop::SetTargetFrameRate(60);
  }

  // Until the game's own scene exists, the main scene runs the application frame and the viewer
  // shows the arenas; --scene Environment_0N starts the viewer on that arena.
  int viewerStart = -1;
  if (options.scene == "Main") viewerStart = 0;
  if (options.scene.rfind("Environment_", 0) == 0 && options.scene.size() == 14) viewerStart = std::atoi(options.scene.c_str() + 12);
  if (!engine::SceneManager::LoadScene(viewerStart >= 0 ? "Main" : options.scene)) {
    engine::Graphics::Shutdown();
    return 1;
  }
  if (viewerStart >= 0) {
    engine::Lifecycle::Suspend();
    auto* viewer = engine::SceneObject::Create("EnvironmentViewer")->AddComponent<app::EnvironmentViewer>();
    viewer->_index = viewerStart;
    viewer->_overlay = options.navmesh;
    engine::Lifecycle::Resume();
    engine::Lifecycle::ActivateTree(viewer->GetSceneObject());
  }
  if (options.seeded) engine::Random::InitState(options.seed);
  if (!options.input.empty()) {
    auto script = engine::InputScript::Load(options.input);
    if (!script) {
      engine::Graphics::Shutdown();
      return 1;
    }
    engine::Input::PlayScript(std::move(*script));
  }
  std::filesystem::path screenshot;
  if (!options.screenshot.empty()) {
    screenshot = std::filesystem::absolute(options.screenshot);
    // Asked for during the last frame; the capture is written at its end.
    int last = options.frames;
    engine::PlayerLoop::AddSystem(engine::EPlayerLoopPhase::LateUpdate, [last, screenshot] {
      if (engine::Time::FrameCount() == last) engine::ScreenCapture::CaptureScreenshot(screenshot.string());
    });
  }
  auto loaded = std::chrono::steady_clock::now();
  // Headless runs and screenshots go as fast as the loop goes; the window keeps the scene's rate.
  if (options.headless || !screenshot.empty()) engine::PlayerLoop::SetTargetFrameRate(-1);
  if (options.headless && !options.input.empty()) {
    // A script's times are on the loop's clock: headless, frames are a 60th of a second each, so
    // that a scripted run is the same run every time however fast the machine is.
    for (int i = 0; !engine::PlayerLoop::QuitRequested() && (options.frames <= 0 || i < options.frames); ++i)
      engine::PlayerLoop::Step(1.0f / 60.0f);
  } else {
    engine::PlayerLoop::Run(options.frames);
  }
  auto end = std::chrono::steady_clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("scene \"%s\" loaded in %.2f ms; %lld frames in %.2f ms; %zu objects alive\n", options.scene.c_str(),
              ms(loaded - start), static_cast<long long>(engine::Time::FrameCount()), ms(end - loaded), engine::Object::LiveCount());
  int status = 0;
  if (!screenshot.empty()) {
    if (std::filesystem::exists(screenshot)) {
      std::printf("screenshot written to %s\n", screenshot.string().c_str());
    } else {
      std::fprintf(stderr, "highnoon: the screenshot %s was not written\n", screenshot.string().c_str());
      status = 1;
    }
  }
  engine::Application::Quit();
  engine::Prefs::Flush();
  engine::Graphics::Shutdown();
  return status;
}
