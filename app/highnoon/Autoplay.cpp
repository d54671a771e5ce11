/*
 * Runs the game without a player: a bot plays through touches, or a recording is replayed, and the
 * run's state, frame times and touches can be written to files. Parse and Check turn the command
 * line into options. Within a Session, Prepare chooses data folder, scene and seed, Attach hooks
 * the bot or the recorded script into the loaded scene, Step runs each frame and Finish reports
 * and closes the files. The options live as long as the program, everything else in one Run object
 * that the callbacks reach through R().
 */
#include "app/highnoon/Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/highnoon/PeopleSandbox.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PrivateDataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "framework/level/LevelBeginButton.h"
#include "framework/level/LevelCancelToWatchAdsButton.h"
#include "framework/level/LevelHomeButton.h"
#include "framework/level/LevelManager.h"
#include "framework/level/LevelResumeButton.h"
#include "framework/level/LevelWatchAdsButton.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "game/MainGameManager.h"
#include "game/autoplay/BotPlayer.h"
#include "game/autoplay/MainGameHooks.h"
#include "game/autoplay/Recording.h"
#include "game/autoplay/StateDump.h"
#include "game/cowboy/Cowboy.h"
#include "game/cowboy/Pistol.h"
#include "game/people/BadPeople.h"
#include "game/people/PeopleGenerator.h"
#ifdef HN_COUNT_ALLOCATIONS
#include "bench/support/AllocationCounter.h"
#endif

namespace app {

namespace {

// The frame length in seconds that the touch recorder works with.
constexpr double FRAME = 1.0 / 60.0;

// All that one session holds. It is not copyable, as the callbacks work on this one object through
// R().
struct Run {
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The run's own data folder, in place of the player's; first, so that it goes last.
  std::optional<engine::PrivateDataFolder> dataFolder;
  // Set only for a replay. Finish compares its hash with the one this run ended on.
  std::optional<game::Recording> replay;
  // Exists only with "--record"; the bot's touch sink feeds it.
  std::unique_ptr<game::TouchRecorder> recorder;
  game::StateDump dump;
  // Opened for every active run, even without a dump file, because the final hash is taken through
  // it.
  game::StateDumpWriter writer;
  // The scene owns the bot, so this is a reference that may come back empty; each user tests it
  // first.
  engine::Ref<game::BotPlayer> bot;
  int seed = 0;
  // The scene actually played, after a replay has put its own in place; it goes into the
  // recording.
  std::string scene;
  // The soak's figures: errors and warnings logged, resident memory, allocations in steady play
  // (frames in Play from the third level on, when the pools are warm).
  std::unique_ptr<engine::LogCapture> log;
  // Counted by TakeLog, and so only in bot runs, where the log capture is made.
  int errors = 0;
  int warnings = 0;
  double residentStart = 0.0;
  long long steadyFrames = 0;
  long long steadyAllocations = 0;
  long long steadyMainAllocations = 0;  // of those, the ones made on the frame thread
  // The count at the end of the last frame if that frame was steady, otherwise -1, meaning that
  // there is nothing to subtract from.
  long long lastAllocations = -1;
  long long lastMainAllocations = -1;
  // --frame-times: the file, put in place at the end, and the frames written to it.
  engine::OutputFile frameTimes;
  long long framesTimed = 0;
};

// Resident memory of the process now and at its peak, in MB (0 where /proc is missing).
double ProcStatus(const char* key) {
  // The file has one "Key: value kB" line per figure. Where it cannot be opened, the loop finds no
  // line and the answer is 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(key)) {
      // Skips the key, colon included, and reads the number after it. A line "VmRSS: 20480 kB"
      // gives 20480, which is 20 MB.
      std::istringstream in(line.substr(std::string_view(key).size()));
      double kb = 0.0;
      in >> kb;
      return kb / 1024.0;
    }
  return 0.0;
}

// Every allocation of the process so far, and those of the main (frame) thread; -1 outside the
// counting build.
long long Allocations() {
#ifdef HN_COUNT_ALLOCATIONS
  return AllocationCounter::Count();
#else
  // CountFrame takes a negative number as "not counted", so no frame is counted in this build.
  return -1;
#endif
}
long long MainThreadAllocations() {
#ifdef HN_COUNT_ALLOCATIONS
  return AllocationCounter::MainThreadCount();
#else
  return -1;
#endif
}

// HN_TRACE_ALLOCATIONS=N in the counting build: the call stacks of the allocations in steady play,
// the N most frequent printed at the end of the run.
#ifdef HN_COUNT_ALLOCATIONS
int TraceTop() {
  // Read once and kept, since this is asked every frame. An unset variable or a text that is no
  // number gives 0, which turns tracing off.
  static const int top = std::getenv("HN_TRACE_ALLOCATIONS") ? std::atoi(std::getenv("HN_TRACE_ALLOCATIONS")) : 0;
  return top;
}
#endif

// Traces from a steady frame on; what the next frame shows to have been no steady frame is forgotten.
void TraceSteadyAllocations([[maybe_unused]] bool counted, [[maybe_unused]] bool steady) {
#ifdef HN_COUNT_ALLOCATIONS
  if (TraceTop() <= 0) return;
  // First settles what was traced since the last call, keeping it only if that frame counted, then
  // switches tracing on or off for the next frame. The other way round, the new setting would
  // apply before the old traces were judged.
  AllocationCounter::SettleTraced(counted);
  AllocationCounter::TraceSites(steady);
#endif
}

void PrintSteadyAllocationSites() {
#ifdef HN_COUNT_ALLOCATIONS
  // Goes to standard error, which keeps the summary on standard output easy to read by a script.
  if (TraceTop() > 0) AllocationCounter::PrintSites(stderr, TraceTop());
#endif
}

// The session's run; there is none outside a session.
std::unique_ptr<Run>& Current() {
  // A function's static, so it is made at first use. The object itself is created and destroyed by
  // the Session.
  static std::unique_ptr<Run> run;
  return run;
}

// Must be called only within a session; outside it the pointer is empty.
Run& R() { return *Current(); }

// Counts and prints the warnings and errors logged since the last call (while the capture is open
// the log prints nothing itself; info lines are dropped).
void TakeLog() {
  // Needs an open capture: both callers test that the log exists before they call.
  Run& run = R();
  if (run.log->Empty()) return;  // the usual case: nothing to copy, nothing allocated
  for (const engine::LogLine& line : run.log->Lines()) {
    if (line.level == engine::ELogLevel::Info) continue;
    const bool error = line.level == engine::ELogLevel::Error;
    (error ? run.errors : run.warnings) += 1;
    std::fprintf(stderr, "[%s] %s\n", error ? "error" : "warning", line.text.c_str());
  }
  // Cleared after printing, so that no line is counted twice.
  run.log->Clear();
}

// Runs at the late update of every frame of a bot run. It adds the allocations made since the
// previous frame when both frames were steady play.
void CountFrame() {
  Run& run = R();
  // Taken only every 60th frame, to keep the copying out of most frames. Finish takes what is
  // left.
  if (run.log && engine::Time::FrameCount() % 60 == 0) TakeLog();
  const long long now = Allocations();
  const long long nowMain = MainThreadAllocations();
  game::BotPlayer* bot = run.bot.Get();
  // Two levels done means that the third is being played. HasInstance is asked before Instance, so
  // that a scene without a level manager is simply not steady.
  const bool steady = bot && bot->LevelsDone() >= 2 && framework::LevelManager::HasInstance(false) &&
                      framework::LevelManager::Instance()->GetState() == framework::ELevelState::Play;
  // A difference needs two steady frames in a row. If the first ends at 1000 allocations and the
  // next at 1012, the first only sets the base and the second adds 12 and counts one frame.
  const bool counted = steady && run.lastAllocations >= 0 && now >= 0;
  if (counted) {
    run.steadyAllocations += now - run.lastAllocations;
    run.steadyMainAllocations += nowMain - run.lastMainAllocations;
    ++run.steadyFrames;
  }
  // Leaving steady play drops the base, so the allocations of a level change are not charged to
  // the next steady frame.
  run.lastAllocations = steady ? now : -1;
  run.lastMainAllocations = steady ? nowMain : -1;
  TraceSteadyAllocations(counted, steady);
}

// The main thread's CPU time in milliseconds: a frame's own work, whatever else the machine runs
// meanwhile (a frame preempted by another process takes longer on the wall clock only).
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds times 1000 plus nanoseconds divided by a million: 2 s and 500000 ns give 2000.5.
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The whole of `text` as a number from lo to hi.
template <typename T>
bool ParseNumber(std::string_view text, T lo, T hi, T& out) {
  // The parser must stop exactly at the end, so "12x" is refused, and so are a leading space or
  // plus sign. A number out of range has already been stored in `out` when false is returned; the
  // callers then give up with an error.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

}  // namespace

// Makes a fresh run, replacing one that may still be there. A session must exist before Prepare,
// Attach, Step or an active Finish is called.
Autoplay::Session::Session() { Current() = std::make_unique<Run>(); }

// Destroys the run with its files, captures and data folder, so Finish has to come before this.
Autoplay::Session::~Session() { Current().reset(); }

// Kept outside the run because the command line is parsed and checked without needing a session.
AutoplayOptions& Autoplay::Options() {
  static AutoplayOptions options;
  return options;
}

// The ranges and defaults named here repeat those in Parse; change both together.
const char* Autoplay::Usage() {
  return "  --autoplay         the automatic player plays the scene through touches (the main scene,\n"
         "                     or --scene PeopleSandbox); a summary line per level\n"
         "  --autoplay win|lose  the automatic player at skill 1 on the game's attackers, or on its\n"
         "                     bystanders, refusing every continue, to lose\n"
         "  --skill S          the player's skill, 0 .. 1 (default 1): its reaction time and aim error\n"
         "  --continue P       its answer to the continue offer: always, never or random (default)\n"
         "  --levels N         stop after N levels, 1 .. 1000000 (default: never)\n"
         "  --record FILE      write the seed, the build's version and the run's timed touches\n"
         "  --replay FILE      replay a recording and check the final state's hash; headless,\n"
         "                     unless --window WxH (a window of that size) or --offscreen asks\n"
         "                     for it to be drawn\n"
         "  --dump-state FILE  write the game's state as JSON lines every N frames\n"
         "  --dump-every N     N for --dump-state, 1 .. 1000000 (default 60)\n"
         "  --frame-times FILE write a line per frame: its number, the level, the level's state,\n"
         "                     the milliseconds of the engine's step, CPU and wall, the frame's draw\n"
         "                     calls and program changes (with --autoplay or --replay)\n"
         "                     With any of these, frames last a 60th of a second each when headless,\n"
         "                     recorded, replayed or dumped.\n";
}

// Handles the one option at argv[i] and moves i onto its last value, so the caller's loop goes on
// behind it. Returns the error text, or nothing when all is well. An option that is not one of
// these clears `handled` and leaves i alone, for the caller to deal with.
std::optional<std::string> Autoplay::Parse(int argc, char** argv, int& i, bool& handled) {
  AutoplayOptions& o = Options();
  const std::string_view a = argv[i];
  handled = true;
  auto value = [&](bool text) -> std::optional<std::string_view> {
    // For words and file names a following "--option" means that the value was forgotten, so
    // "--record --levels 3" is an error. For numbers it is taken and fails as a number, and the
    // message then shows it.
    if (i + 1 >= argc || argv[i + 1][0] == '\0' || (text && std::string_view(argv[i + 1]).starts_with("--")))
      return std::nullopt;
    return std::string_view(argv[++i]);
  };
  if (a == "--autoplay") {
    o.autoplay = true;
    // A word after it is its target policy; an option after it is the next option.
    if (i + 1 < argc && argv[i + 1][0] != '-') {
      const std::string_view v = argv[++i];
      // An empty word also gets here, as it does not start with a dash, and is refused.
      if (v != "win" && v != "lose") return fmt::format("--autoplay takes win, lose or nothing, not \"{}\"", v);
      o.policy = v;
    }
  } else if (a == "--skill") {
    auto v = value(false);
    if (!v || !ParseNumber(*v, 0.0f, 1.0f, o.skill))
      return fmt::format("--skill needs a number from 0 to 1, not \"{}\"", v.value_or(""));
    // Remembered on its own, since the value alone cannot tell "--skill 1" from the default; Check
    // needs to know.
    o.skillGiven = true;
  } else if (a == "--continue") {
    auto v = value(true);
    if (!v || (*v != "always" && *v != "never" && *v != "random"))
      return fmt::format("--continue needs always, never or random, not \"{}\"", v.value_or(""));
    o.continuePolicy = *v;
    o.continueGiven = true;
  } else if (a == "--levels") {
    auto v = value(false);
    if (!v || !ParseNumber(*v, 1, 1000000, o.levels))
      return fmt::format("--levels needs a whole number from 1 to 1000000, not \"{}\"", v.value_or(""));
  } else if (a == "--dump-every") {
    auto v = value(false);
    if (!v || !ParseNumber(*v, 1, 1000000, o.dumpEvery))
      return fmt::format("--dump-every needs a whole number from 1 to 1000000, not \"{}\"", v.value_or(""));
  } else if (a == "--record" || a == "--replay" || a == "--dump-state" || a == "--frame-times") {
    auto v = value(true);
    // The argument may be missing, empty or another option; all three end here.
    if (!v) return std::string(a) + " needs a file name";
    (a == "--record" ? o.record : a == "--replay" ? o.replay : a == "--dump-state" ? o.dump : o.frameTimes) = *v;
  } else {
    handled = false;
  }
  return std::nullopt;
}

// Tests the options against each other. This has to wait until all are parsed, because they may
// come in any order. Returns the first conflict as text, or nothing.
std::optional<std::string> Autoplay::Check() {
  const AutoplayOptions& o = Options();
  // With an error code the file system calls do not throw; a path that cannot be examined counts
  // as not being the file or folder asked for.
  std::error_code ec;
  if (!o.replay.empty()) {
    if (o.autoplay) return "--replay plays the recorded touches; it excludes --autoplay";
    if (!o.record.empty()) return "--replay and --record exclude each other";
    if (!std::filesystem::is_regular_file(o.replay, ec)) return "--replay " + o.replay + ": no such file";
  }
  if (!o.record.empty() && !o.autoplay) return "--record records the automatic player: add --autoplay";
  if (!o.policy.empty() && o.skillGiven) return "--autoplay " + o.policy + " plays at skill 1; it excludes --skill";
  if (o.policy == "lose" && o.continueGiven) return "--autoplay lose refuses every continue; it excludes --continue";
  if (!o.frameTimes.empty() && !o.autoplay && o.replay.empty())
    return "--frame-times times the automatic player's frames: add --autoplay or --replay";
  // Output files are tested before the run, so that a mistyped folder shows at once and not after
  // hours of play. An empty name means that the option was not given.
  for (const std::string* out : {&o.record, &o.dump, &o.frameTimes}) {
    if (out->empty()) continue;
    const char* flag = out == &o.record ? "--record" : out == &o.dump ? "--dump-state" : "--frame-times";
    // Made absolute because a bare name such as "run.txt" has an empty parent path; this way its
    // parent is the current folder.
    const std::filesystem::path p = std::filesystem::absolute(*out, ec);
    if (std::filesystem::is_directory(p, ec))
      return fmt::format("{} {} is a folder; give the file to write", flag, *out);
    if (!std::filesystem::is_directory(p.parent_path(), ec))
      return fmt::format("{} {}: there is no folder {}", flag, *out, p.parent_path().string());
  }
  return std::nullopt;
}

// Changes the caller's scene, frame count and seed before the scene is loaded. False means that
// the reason has been printed and the run must not start.
bool Autoplay::Prepare(std::string& scene, int& frames, bool& seeded, int& seed) {
  const AutoplayOptions& o = Options();
  Run& run = R();
  // A run that may be replayed starts from a fresh player's data, in a data folder of its own: the
  // same run whatever an earlier one saved, and nothing of the player's read or written (the
  // preferences, the cloud save, the leaderboard, the ads consent).
  if (o.Active() && !run.dataFolder.emplace().IsMade()) {
    std::fprintf(stderr, "highnoon: %s\n", run.dataFolder->Error().c_str());
    return false;
  }
  if (!o.replay.empty()) {
    std::string error;
    run.replay = game::Recording::Load(o.replay, error);
    if (!run.replay) {
      std::fprintf(stderr, "highnoon: --replay: %s\n", error.c_str());
      return false;
    }
    // An empty text means that the versions fit; otherwise it is the reason for refusing the
    // recording.
    if (std::string why = run.replay->CheckVersion(engine::Application::Version()); !why.empty()) {
      std::fprintf(stderr, "highnoon: --replay %s: %s\n", o.replay.c_str(), why.c_str());
      return false;
    }
    // The recording decides scene, length and seed, whatever the command line asked for, since
    // other values would lead to another final state.
    scene = run.replay->scene;
    frames = run.replay->frames;
    seeded = true;
    // From here the seed counts as given, so the clock below is not used.
    seed = run.replay->seed;
  } else if (o.autoplay && frames < 0 && o.levels > 0) {
    // Applies only when the frame count is still negative; a count that was already set stays in
    // force together with the levels.
    frames = 0;  // until the levels are played
  }
  if (o.Active() && !seeded) {
    // A run that may be replayed needs its seed known: one from the clock, written in the recording.
    seed = static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
    seeded = true;
  }
  run.scene = scene;
  return true;
}

// Needs the scene loaded, because it looks for the people generator in it. False means that the
// reason has been printed. An inactive run is left untouched.
bool Autoplay::Attach(bool seeded, int seed) {
  const AutoplayOptions& o = Options();
  if (!o.Active()) return true;
  Run& run = R();
  run.seed = seed;
  // With `seeded` true the generator is not touched here, and starting it with the seed is up to
  // the caller.
  if (!seeded) engine::Random::InitState(seed);
  std::string error;
  if (!run.writer.Open(o.dump, o.dumpEvery, error)) {
    std::fprintf(stderr, "highnoon: %s\n", error.c_str());
    return false;
  }
  if (!o.frameTimes.empty()) {
    // One buffer for the whole run: a frame's line costs no allocation and rarely a write.
    if (engine::OutputFile::Result opened = run.frameTimes.Open(o.frameTimes, engine::EOutputKind::UserFile); !opened) {
      std::fprintf(stderr, "highnoon: --frame-times %s: cannot write the file (%s)\n", o.frameTimes.c_str(),
                   opened.Describe().c_str());
      // Stops here, before the first frame, so a run whose times could not be kept is not played
      // at all.
      return false;
    }
    // The column names stand in the order of the format string in Step; keep the two in step.
    run.frameTimes.Append("# frame level state cpu_ms wall_ms draws programs\n");
  }
  // Done for every active run, replays included, because Finish hashes this state even when
  // nothing is dumped.
  game::MainGameHooks::Attach(run.dump);
  if (!o.dump.empty())
    engine::PlayerLoop::AddSystem(engine::EPlayerLoopPhase::LateUpdate,
                                  [] { R().writer.OnFrame(R().dump, engine::Time::FrameCount()); });
  // A replay needs only its touches. It returns before the bot, the log capture and the allocation
  // count, so Finish finds no bot and leaves out their figures.
  if (run.replay) {
    engine::Input::PlayScript(run.replay->script);
    return true;
  }
  if (!o.autoplay) return true;
  run.log = std::make_unique<engine::LogCapture>(false);
  // The base for the soak's memory figures, read after the scene was loaded.
  run.residentStart = ProcStatus("VmRSS:");
  engine::PlayerLoop::AddSystem(engine::EPlayerLoopPhase::LateUpdate, CountFrame);

  auto* generator = engine::SceneManager::FindObjectOfType<game::PeopleGenerator>(true);
  if (!generator) {
    std::fprintf(stderr, "highnoon: --autoplay: the scene %s has no people to play against\n", run.scene.c_str());
    return false;
  }
  // The type is registered before the component of that type is added.
  engine::TypeRegistry::Register<game::BotPlayer>();
  auto* bot = engine::SceneObject::Create("BotPlayer")->AddComponent<game::BotPlayer>();
  game::BotPlayer::Settings settings;
  // A policy fixes the skill at 1; Check has already refused an explicit "--skill" beside it.
  settings.skill = o.policy.empty() ? o.skill : 1.0f;
  settings.levels = o.levels;
  // Derived from the run's seed, so the same seed gives the same bot, yet different from it, so
  // the bot's random numbers do not start from the same seed as the game's.
  settings.seed = static_cast<std::uint32_t>(seed) ^ 0x9e3779b9u;
  settings.continuePolicy = o.continuePolicy == "always"  ? game::BotPlayer::EContinue::Always
                            : o.continuePolicy == "never" ? game::BotPlayer::EContinue::Never
                                                          : game::BotPlayer::EContinue::Random;
  // Overrides the two settings made above: aims at bystanders and refuses each continue, so that
  // the level is really lost.
  if (o.policy == "lose") {
    settings.target = game::BotPlayer::ETarget::Bystanders;
    settings.continuePolicy = game::BotPlayer::EContinue::Never;
  }
  bot->SetSettings(settings);
  bot->SetGenerator(generator);
  // The main game, or the sandbox: it aims at what is under the finger, from the gunslinger's spot.
  if (!game::MainGameHooks::Attach(*bot)) bot->UsePointAim(engine::Camera::Main(), PeopleSandbox::GUN);
  // Called by the bot for a finished level. The output is flushed so that the line is visible at
  // once, even through a pipe in a long run.
  bot->SetLevelSink([](const game::BotPlayer::LevelSummary& s) {
    std::printf("%s\n", game::BotPlayer::Format(s).c_str());
    std::fflush(stdout);
    // The bot is reached through the run, not captured, and tested first, since the reference is
    // only set at the end of Attach and can become empty later.
    if (R().bot && R().bot->Finished()) engine::PlayerLoop::RequestQuit();
  });
  if (!o.record.empty()) {
    // The recorder is given the current time as its start. It is made before the sink is set,
    // because the sink uses it without a test.
    run.recorder = std::make_unique<game::TouchRecorder>(engine::Time::RealtimeSinceStartup(), FRAME);
    bot->SetTouchSink([](const engine::PointerEvent& e, double now) { R().recorder->Queued(e, now); });
  }
  run.bot = bot;
  return true;
}

// Takes the place of the plain engine step in the main loop. Without "--frame-times" it only
// passes the call on and measures nothing.
void Autoplay::Step(float realDeltaSeconds) {
  Run& run = R();
  if (!run.frameTimes.IsOpen()) {
    engine::PlayerLoop::Step(realDeltaSeconds);
    return;
  }
  // The two clocks are read right around the step, so the level lookup and the formatting below
  // are not part of the figures.
  const double cpuStart = ThreadCpuMs();
  const auto start = std::chrono::steady_clock::now();
  engine::PlayerLoop::Step(realDeltaSeconds);
  const auto end = std::chrono::steady_clock::now();
  const double cpu = ThreadCpuMs() - cpuStart;
  // What the line says while no level manager exists, for example before the scene has made one:
  // level 0, state "None".
  int level = 0;
  std::string_view state = "None";
  if (framework::LevelManager::HasInstance(false)) {
    framework::LevelManager* manager = framework::LevelManager::Instance();
    level = manager->GetProgressLevel();
    state = framework::ToString(manager->GetState());
  }
  // What the frame asked of the graphics device (the null one counts as a GPU one would).
  const engine::RenderStats& drawn = engine::Graphics::LastFrameStats();
  char line[160];
  // The state is a string view without a guaranteed end mark, so its length is passed along. A
  // line looks like "120 3 Play 2.1000 2.3000 45 12".
  const int n = std::snprintf(line, sizeof line, "%lld %d %.*s %.4f %.4f %d %d\n",
                              static_cast<long long>(engine::Time::FrameCount()), level, static_cast<int>(state.size()),
                              state.data(), cpu, std::chrono::duration<double, std::milli>(end - start).count(),
                              drawn.drawCalls, drawn.programChanges);
  // The result is the length the full line would have had, or negative on an error. The clamp
  // keeps it within what the buffer holds: 170 becomes 159 and -1 becomes 0.
  run.frameTimes.Append(std::string_view(line, std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
  ++run.framesTimed;
}

// Call once after the last frame and while the session still exists. It prints the results, closes
// the files and answers whether all went well, which also covers a replay that ended differently.
bool Autoplay::Finish() {
  const AutoplayOptions& o = Options();
  if (!o.Active()) return true;
  Run& run = R();
  // The final state is hashed first, before anything is closed; the same text is printed, recorded
  // and compared.
  const std::string hash = game::StateDump::HashText(run.writer.Final(run.dump));
  std::printf("state hash %s after %lld frames (seed %d)\n", hash.c_str(),
              static_cast<long long>(engine::Time::FrameCount()), run.seed);
  if (game::BotPlayer* bot = run.bot.Get()) {
    int won = 0;
    // The comparison adds 1 for each level won and 0 for any other result.
    for (const auto& s : bot->Summaries()) won += s.result == "won";
    std::printf("autoplay: %d levels, %d won\n", bot->LevelsDone(), won);
    // Fetches the lines logged since the last regular take, so that the totals below include them.
    if (run.log) TakeLog();
    std::printf("soak: %d errors, %d warnings; resident memory %.1f MB at start, %.1f MB at the end, peak %.1f MB\n",
                run.errors, run.warnings, run.residentStart, ProcStatus("VmRSS:"), ProcStatus("VmHWM:"));
    // Without the counting build no frame was ever counted and this line is left out, which also
    // avoids a division by zero. As an example, 30 allocations over 1200 frames print as 0.025.
    if (run.steadyFrames > 0 && run.steadyAllocations >= 0)
      std::printf(
          "soak: %.3f heap allocations per frame over %lld frames of steady play (%lld in all, %lld of them on "
          "the frame thread)\n",
          static_cast<double>(run.steadyAllocations) / static_cast<double>(run.steadyFrames), run.steadyFrames,
          run.steadyAllocations, run.steadyMainAllocations);
    PrintSteadyAllocationSites();
  }
  // Failures are collected here rather than returned at once, so that the remaining files are
  // still finished and reported.
  bool ok = true;
  if (run.frameTimes.IsOpen()) {
    // Only the commit puts the file in place under its name, so its result decides whether the
    // times count as written.
    if (engine::OutputFile::Result written = run.frameTimes.Commit(); !written) {
      std::fprintf(stderr, "highnoon: --frame-times %s: the file could not be written in full (%s)\n",
                   o.frameTimes.c_str(), written.Describe().c_str());
      ok = false;
    } else {
      std::printf("frame times written to %s (%lld frames)\n", o.frameTimes.c_str(), run.framesTimed);
    }
  }
  // Closed in every active run, as it was opened in every one.
  if (std::string error; !run.writer.Close(error)) {
    std::fprintf(stderr, "highnoon: --dump-state: %s\n", error.c_str());
    ok = false;
  }
  // Counts as a failure when the run ended early, for example at a frame limit, so a script does
  // not take a short run for a full one.
  if (game::BotPlayer* bot = run.bot.Get(); bot && o.levels > 0 && !bot->Finished()) {
    std::fprintf(stderr, "highnoon: --autoplay: %d of %d levels played when the run stopped\n", bot->LevelsDone(),
                 o.levels);
    ok = false;
  }
  // The recording is saved even when an earlier step failed, since it may be what is needed to
  // repeat the run.
  if (run.recorder) {
    game::Recording rec;
    rec.version = engine::Application::Version();
    rec.seed = run.seed;
    rec.scene = run.scene;
    // The length actually played, not the one asked for: a replay must stop at the same frame to
    // reach the same hash.
    rec.frames = static_cast<int>(engine::Time::FrameCount());
    rec.hash = hash;
    // Takes the script out of the recorder, so this can be done only once.
    rec.script = run.recorder->TakeScript();
    std::string error;
    if (!rec.Save(o.record, error)) {
      std::fprintf(stderr, "highnoon: %s\n", error.c_str());
      return false;
    }
    std::printf("recording written to %s (%zu touches)\n", o.record.c_str(), rec.script.Steps().size());
  }
  // A recording without a hash is simply played; there is nothing to compare it with.
  if (run.replay && !run.replay->hash.empty()) {
    if (run.replay->hash != hash) {
      std::fprintf(stderr, "highnoon: --replay %s: the run ended on state hash %s, the recording on %s\n",
                   o.replay.c_str(), hash.c_str(), run.replay->hash.c_str());
      return false;
    }
    std::printf("replay matches the recording: state hash %s\n", hash.c_str());
  }
  // A replay that matches can still answer false here, when the dump or the frame times could not
  // be written.
  return ok;
}

}  // namespace app
