// highnoon: the game's executable. It opens the window (or runs headless or offscreen), loads the
// main scene with the application frame (start-up defaults, initialisation order, dispatcher) and
// runs the player loop: the game. The arena viewer (--scene Environment_0N), the galleries and any
// other scene file can be shown with --scene.
#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/highnoon/Autoplay.h"
#include "app/highnoon/CharacterGallery.h"
#include "app/highnoon/DesktopAds.h"
#include "app/highnoon/EffectsGallery.h"
#include "app/highnoon/EnvironmentViewer.h"
#include "app/highnoon/PeopleSandbox.h"
#include "app/highnoon/ShaderGallery.h"
#include "app/highnoon/UiGallery.h"
#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalConsent.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UiTypes.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/singleton/SingletonTypes.h"
#include "game/GameTypes.h"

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
  std::string audioOut;
  int arena = 0;  // --arena N: the people sandbox's arena
};

void Usage() {
  std::printf(
      "usage: highnoon [--headless] [--frames N] [--seed S] [--scene NAME] [--screenshot FILE]\n"
      "                [--window WxH] [--input FILE] [--offscreen] [--navmesh] [--audio-out FILE]\n"
      "                [--autoplay [win|lose]] [--offline] [--verbose] [--help]\n"
      "  With no --scene the game runs. --scene Environment_0N runs the arena viewer: Left/Right or a tap on\n"
      "  the left/right third steps through the ten arenas, 0-9 jump, N or a tap in the middle\n"
      "  shows the navigation mesh and the sampled positions.\n"
      "  --headless         run without a window: the null renderer and no audio\n"
      "  --frames N         stop after N frames, 0 .. 2147483647 (headless default 180, window\n"
      "                     default: until closed; 0 runs until quit)\n"
      "  --seed S           seed the shared random generator after start-up (a 32-bit integer)\n"
      "  --scene NAME       the scene to load (default: Main, the game; any file of assets/scenes)\n"
      "  --navmesh          start the viewer with the navigation overlay shown (viewer only)\n"
      "  --arena N          the arena of --scene PeopleSandbox, 0 .. 9 (default 0)\n"
      "  --screenshot FILE  write frame N (default 60) as a PNG file and exit; FILE's folder must exist\n"
      "  --window WxH       the window's size in pixels, 1 .. 16384 each (default 540x960, portrait)\n"
      "  --input FILE       play a scripted input file of timed touches (see docs/rendering.md);\n"
      "                     headless or offscreen, frames then last a 60th of a second each\n"
      "  --offscreen        draw with no display (SDL's offscreen driver), as tests do\n"
      "  --audio-out FILE   write the game's sound to a WAV file instead of playing it (headless,\n"
      "                     frames then last a 60th of a second each)\n"
      "  --offline          the games services report no network: play signed out, nothing synced\n"
      "  --verbose          print info lines of the log\n"
      "%s"
      "  Scenes, templates and every other asset come from assets/ of the source tree, or from the\n"
      "  folder in the HN_ASSETS environment variable.\n"
      "  F11 or Alt+Enter toggles full screen; the left mouse button is the finger.\n"
      "  Exit status: 0 done, 1 the run failed (a scene, a script, the graphics or the screenshot),\n"
      "  2 a wrong command line (nothing is run).\n",
      app::Autoplay::Usage());
}

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;  // the command line was understood, the run could not be done
constexpr int EXIT_USAGE = 2;   // the command line was wrong; nothing was run

constexpr int MAX_WINDOW_SIDE = 16384;

// A whole number in [lo, hi], written in full: nothing else may pass ("12x", "4294967297").
bool ParseInt(std::string_view text, long long lo, long long hi, int& out) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// The sound's back end: the output device, the null one when headless, or the loopback mixer
// recording into a WAV file with --audio-out.
bool StartAudio(const Options& options) {
  engine::AudioSettings audio;
  audio.mode = options.headless ? engine::EAudioMode::Null : engine::EAudioMode::Device;
  if (!options.audioOut.empty()) {
    audio.mode = engine::EAudioMode::Loopback;
    audio.recordTo = std::filesystem::absolute(options.audioOut);
  }
  if (engine::Audio::Start(audio)) return true;
  std::fprintf(stderr, "highnoon: cannot record the sound to %s\n", options.audioOut.c_str());
  return false;
}

bool ParseSize(std::string_view text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseInt(text.substr(0, x), 1, MAX_WINDOW_SIDE, width) &&
         ParseInt(text.substr(x + 1), 1, MAX_WINDOW_SIDE, height);
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "highnoon: %s (see highnoon --help)\n", message.c_str());
  return EXIT_USAGE;
}

// "Environment_0N" names arena N of the viewer; -1 for any other name.
int ViewerArena(std::string_view scene) {
  constexpr std::string_view PREFIX = "Environment_0";
  if (scene.size() != PREFIX.size() + 1 || !scene.starts_with(PREFIX)) return -1;
  const char digit = scene.back();
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

// Reads the command line into `options`; an exit code when the program should stop at once: after
// the help, or on a wrong command line (reported on stderr, nothing run).
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  constexpr int INT_LOW = std::numeric_limits<int>::min(), INT_HIGH = std::numeric_limits<int>::max();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The value after an option: present and not empty. Text values may not look like an option
    // either, so that a forgotten value does not swallow the next flag.
    auto value = [&](bool text) -> std::optional<std::string_view> {
      if (i + 1 >= argc || argv[i + 1][0] == '\0' || (text && std::string_view(argv[i + 1]).starts_with("--")))
        return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      Usage();
      return EXIT_OK;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--offscreen") {
      options.offscreen = true;
    } else if (a == "--frames") {
      auto v = value(false);
      if (!v || !ParseInt(*v, 0, INT_HIGH, options.frames))
        return UsageError(
            fmt::format("--frames needs a whole number from 0 to {}, not \"{}\"", INT_HIGH, v.value_or("")));
    } else if (a == "--seed") {
      auto v = value(false);
      if (!v || !ParseInt(*v, INT_LOW, INT_HIGH, options.seed))
        return UsageError(
            fmt::format("--seed needs a whole number from {} to {}, not \"{}\"", INT_LOW, INT_HIGH, v.value_or("")));
      options.seeded = true;
    } else if (a == "--scene" || a == "--screenshot" || a == "--input") {
      auto v = value(true);
      if (!v) return UsageError(a + (a == "--scene" ? " needs a scene name" : " needs a file name"));
      (a == "--scene" ? options.scene : a == "--input" ? options.input : options.screenshot) = *v;
    } else if (a == "--audio-out") {
      auto v = value(true);
      if (!v) return UsageError("--audio-out needs a file name");
      options.audioOut = *v;
    } else if (a == "--window") {
      auto v = value(true);
      if (!v || !ParseSize(*v, options.width, options.height))
        return UsageError(fmt::format("--window needs WIDTHxHEIGHT of 1 to {} pixels each (e.g. 540x960), not \"{}\"",
                                      MAX_WINDOW_SIDE, v.value_or("")));
      options.sized = true;
    } else if (a == "--arena") {
      auto v = value(false);
      if (!v || !ParseInt(*v, 0, 9, options.arena)) return UsageError("--arena needs an arena from 0 to 9");
    } else if (a == "--navmesh") {
      options.navmesh = true;
    } else if (a == "--offline") {
      engine::GamesServices::SetSettings({{}, true});
    } else if (a == "--verbose") {
      engine::Log::SetVerbose(true);
    } else if (bool handled = false; auto error = app::Autoplay::Parse(argc, argv, i, handled)) {
      return UsageError(*error);
    } else if (handled) {
    } else if (a.starts_with("-")) {
      return UsageError("unknown option " + a);
    } else {
      return UsageError("unexpected argument \"" + a + "\"");
    }
  }

  if (options.headless && options.offscreen) return UsageError("--headless and --offscreen exclude each other");
  // A replay checks a run: it draws only when asked to, in a window of --window WxH or offscreen.
  if (!app::Autoplay::Options().replay.empty() && !options.offscreen && !options.sized) options.headless = true;
  if (const std::string& policy = app::Autoplay::Options().policy; !policy.empty() && options.scene != "Main")
    return UsageError("--autoplay " + policy + " plays the game, not the scene " + options.scene);
  if (auto error = app::Autoplay::Check()) return UsageError(*error);
  if (options.navmesh && ViewerArena(options.scene) < 0)
    return UsageError("--navmesh is for the arena viewer, not for the scene " + options.scene);
  std::error_code ec;
  if (!options.input.empty()) {
    if (!std::filesystem::exists(options.input, ec)) return UsageError("--input " + options.input + ": no such file");
    if (!std::filesystem::is_regular_file(options.input, ec))
      return UsageError("--input " + options.input + " is not a file");
  }
  if (!options.screenshot.empty()) {
    const std::filesystem::path shot = std::filesystem::absolute(options.screenshot, ec);
    if (std::filesystem::is_directory(shot, ec))
      return UsageError("--screenshot " + options.screenshot + " is a folder; give the PNG file to write");
    if (std::filesystem::exists(shot, ec) && !std::filesystem::is_regular_file(shot, ec))
      return UsageError("--screenshot " + options.screenshot + " is not a file");
    if (!std::filesystem::is_directory(shot.parent_path(), ec))
      return UsageError("--screenshot " + options.screenshot + ": there is no folder " + shot.parent_path().string());
  }
  return std::nullopt;
}

// A file as it is now, to tell a capture written by this run from one left by an earlier run.
struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  bool operator==(const FileStamp&) const = default;
};

FileStamp Stamp(const std::filesystem::path& path) {
  std::error_code ec;
  FileStamp stamp;
  if (!std::filesystem::is_regular_file(path, ec)) return stamp;
  stamp.exists = true;
  stamp.size = std::filesystem::file_size(path, ec);
  stamp.time = std::filesystem::last_write_time(path, ec);
  return stamp;
}

}  // namespace

int main(int argc, char** argv) {
  // Ends the automatic player's run on every way out of main.
  app::Autoplay::Session autoplay;
  Options options;
  if (auto exit = ParseOptions(argc, argv, options)) return *exit;
  if (!app::Autoplay::Prepare(options.scene, options.frames, options.seeded, options.seed)) return EXIT_FAILED;
  if (options.frames < 0) options.frames = options.headless ? 180 : (options.screenshot.empty() ? 0 : 60);
  if (!options.screenshot.empty() && options.frames == 0) options.frames = 60;
  // A script that cannot be read stops the run before anything starts.
  std::optional<engine::InputScript> script;
  if (!options.input.empty() && !(script = engine::InputScript::Load(options.input))) return EXIT_FAILED;

  auto start = std::chrono::steady_clock::now();
  // Without the project's settings the layers have no names and nothing is hit or walked on.
  if (!engine::ProjectSettings::Load()) return EXIT_FAILED;
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  framework::RegisterFrameworkTypes();
  game::RegisterGameTypes();
  engine::TypeRegistry::Register<app::EnvironmentViewer>();
  app::RegisterCharacterGallery();              // --scene CharacterGallery, CharacterGalleryArena
  app::EffectsGallery::Register();              // --scene EffectsGallery, EffectsGalleryStrips
  app::PeopleSandbox::Register(options.arena);  // --scene PeopleSandbox, PeopleSandboxDance
  app::RegisterUiGallery();                     // --scene UiGallery
  app::RegisterShaderGallery();                 // --scene ShaderGallery
  // The desktop's ads: the local ad network and its consent form, set by the tester's ads.json.
  engine::LocalAdSettings ads = engine::LocalAdNetwork::ReadSettings(engine::Platform::UserDataFolderName());
  engine::Consent::SetService(
      std::make_unique<engine::LocalConsent>(ads.consentRequired, engine::LocalConsent::DefaultFile()));
  engine::Ads::SetSdk(std::make_unique<engine::LocalAdNetwork>(ads));

  engine::GraphicsSettings graphics;
  graphics.mode = options.headless
                      ? engine::EGraphicsMode::Null
                      : (options.offscreen ? engine::EGraphicsMode::Offscreen : engine::EGraphicsMode::Window);
  graphics.window.width = options.width;
  graphics.window.height = options.height;
  if (!engine::Graphics::Start(graphics)) {
    std::fprintf(stderr, "highnoon: no graphics: %s (try --headless)\n", engine::Graphics::LastError().c_str());
    return EXIT_FAILED;
  }
  if (!StartAudio(options)) {
    engine::Graphics::Shutdown();
    return EXIT_FAILED;
  }
  if (options.headless) {
    if (options.sized) engine::Screen::SetSize(options.width, options.height);
    std::printf("High Noon %s: headless; nothing is drawn.\n", engine::Application::Version().c_str());
  } else {
    std::printf("High Noon %s: %s, %d x %d\n", engine::Application::Version().c_str(),
                engine::Graphics::Device().Describe().c_str(), engine::Screen::Width(), engine::Screen::Height());
    engine::PlayerLoop::SetTargetFrameRate(60);
  }

  // The game is the main scene; --scene Environment_0N starts the arena viewer on that arena, in a
  // scene of its own; any other name loads that scene.
  const int viewerStart = ViewerArena(options.scene);
  const bool game = options.scene == "Main";
  // The automatic player plays with the ads double (filled at once, no consent form), so that a
  // frame number always shows the same moment; the player gets the local ad network.
  const bool standIn = game && app::Autoplay::Options().Active();
  // Stepped frames (below) take the games services' answers in lockstep with them.
  const bool stepped = ((options.headless || options.offscreen) &&
                        (!options.input.empty() || !options.audioOut.empty() || app::Autoplay::Options().autoplay)) ||
                       app::Autoplay::FixedSteps(options.headless);
  if (stepped) {
    engine::GamesServicesSettings services = engine::GamesServices::Settings();
    services.lockstep = true;
    engine::GamesServices::SetSettings(services);
  }
  if (standIn) app::DesktopAds::Install();
  if (viewerStart >= 0) {
    engine::SceneManager::CreateScene("Viewer");
  } else if (!engine::SceneManager::LoadScene(options.scene)) {
    engine::Graphics::Shutdown();
    return EXIT_FAILED;
  }
  if (standIn) app::DesktopAds::Attach();
  if (viewerStart >= 0) {
    engine::Lifecycle::Suspend();
    auto* viewer = engine::SceneObject::Create("EnvironmentViewer")->AddComponent<app::EnvironmentViewer>();
    viewer->_index = viewerStart;
    viewer->_overlay = options.navmesh;
    engine::Lifecycle::Resume();
    engine::Lifecycle::ActivateTree(viewer->GetSceneObject());
  }
  if (options.seeded) engine::Random::InitState(options.seed);
  if (!app::Autoplay::Attach(options.seeded, options.seed)) return EXIT_FAILED;
  if (script) engine::Input::PlayScript(std::move(*script));
  std::filesystem::path screenshot;
  FileStamp before;
  if (!options.screenshot.empty()) {
    screenshot = std::filesystem::absolute(options.screenshot);
    before = Stamp(screenshot);
    // Asked for during the last frame; the capture is written at its end.
    int last = options.frames;
    engine::PlayerLoop::AddSystem(engine::EPlayerLoopPhase::LateUpdate, [last, screenshot] {
      if (engine::Time::FrameCount() == last) engine::ScreenCapture::CaptureScreenshot(screenshot.string());
    });
  }
  auto loaded = std::chrono::steady_clock::now();
  // Headless runs and screenshots go as fast as the loop goes; the window keeps the scene's rate,
  // and so does a scripted screenshot, so that its taps land at their times.
  if (options.headless || (!screenshot.empty() && options.input.empty())) engine::PlayerLoop::SetTargetFrameRate(-1);
  if (stepped) {
    // A script's times are on the loop's clock: headless, frames are a 60th of a second each, so
    // that a scripted run is the same run every time however fast the machine is.
    for (int i = 0; !engine::PlayerLoop::QuitRequested() && (options.frames <= 0 || i < options.frames); ++i)
      app::Autoplay::Step(1.0f / 60.0f);
  } else {
    engine::PlayerLoop::Run(options.frames, app::Autoplay::TimesFrames() ? &app::Autoplay::Step : nullptr);
  }
  auto end = std::chrono::steady_clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("scene \"%s\" loaded in %.2f ms; %lld frames in %.2f ms; %zu objects alive\n", options.scene.c_str(),
              ms(loaded - start), static_cast<long long>(engine::Time::FrameCount()), ms(end - loaded),
              engine::Object::LiveCount());
  int status = app::Autoplay::Finish() ? EXIT_OK : EXIT_FAILED;
  if (!screenshot.empty()) {
    // Written by this run: there now, and not the very file that was there before.
    const FileStamp after = Stamp(screenshot);
    if (after.exists && !(after == before)) {
      std::printf("screenshot written to %s\n", screenshot.string().c_str());
    } else {
      std::fprintf(stderr, "highnoon: the screenshot %s was not written\n", screenshot.string().c_str());
      status = EXIT_FAILED;
    }
  }
  engine::Application::Quit();
  if (!engine::Audio::Shutdown()) {
    std::fprintf(stderr, "highnoon: --audio-out %s: the sound could not be written in full\n",
                 options.audioOut.c_str());
    status = EXIT_FAILED;
  } else if (!options.audioOut.empty()) {
    std::printf("sound written to %s\n", options.audioOut.c_str());
  }
  engine::Prefs::Flush();
  engine::Graphics::Shutdown();
  return status;
}
