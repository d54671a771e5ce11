// highnoon: the game's executable. The arena, the window and the renderer arrive with the gameplay;
// until then it runs the application frame (start-up defaults, initialisation order, dispatcher)
// over the player loop and reports what ran.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTypes.h"
#include "framework/singleton/SingletonTypes.h"

namespace {

struct Options {
  bool headless = true;
  int frames = 180;
  bool seeded = false;
  int seed = 0;
  std::string scene = "Main";
};

void Usage() {
  std::puts(
      "usage: highnoon [--headless] [--frames N] [--seed S] [--scene NAME] [--verbose] [--help]\n"
      "  --headless    run without a window (the only mode until the renderer lands)\n"
      "  --frames N    stop after N frames (default 180; 0 runs until quit)\n"
      "  --seed S      seed the shared random generator after start-up\n"
      "  --scene NAME  the scene to load (default Main)\n"
      "  --verbose     print info lines of the log");
}

bool ParseInt(std::string_view text, int& out) {
  char* end = nullptr;
  std::string s(text);
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0') return false;
  out = static_cast<int>(v);
  return true;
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
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--frames") {
      next(options.frames);
    } else if (a == "--seed") {
      next(options.seed);
      options.seeded = true;
    } else if (a == "--scene" && i + 1 < argc) {
      options.scene = argv[++i];
    } else if (a == "--verbose") {
      engine::Log::SetVerbose(true);
    } else {
      std::fprintf(stderr, "highnoon: unknown option %s (see --help)\n", argv[i]);
      return 2;
    }
  }

  auto start = std::chrono::steady_clock::now();
  engine::RegisterUiTypes();
  framework::RegisterSingletonTypes();
  std::printf("High Noon %s: no arena yet; running the application frame headless.\n",
              engine::Application::Version().c_str());
  if (!engine::SceneManager::LoadScene(options.scene)) return 1;
  if (options.seeded) engine::Random::InitState(options.seed);
  auto loaded = std::chrono::steady_clock::now();
  engine::PlayerLoop::SetTargetFrameRate(-1);  // headless: as fast as the loop goes
  engine::PlayerLoop::Run(options.frames);
  auto end = std::chrono::steady_clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("scene \"%s\" loaded in %.2f ms; %lld frames in %.2f ms; %zu objects alive\n", options.scene.c_str(),
              ms(loaded - start), static_cast<long long>(engine::Time::FrameCount()), ms(end - loaded),
              engine::Object::LiveCount());
  engine::Application::Quit();
  return 0;
}
