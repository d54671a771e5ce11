#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace app {

// highnoon's automatic player, recording, replay and state dumps:
//   --autoplay             the bot plays through touches
//   --autoplay win|lose    the bot at skill 1 on the attackers, or on the bystanders without continues
//   --skill S              its skill, 0 .. 1 (default 1)
//   --continue P           its answer to the continue offer: always, never or random (default)
//   --levels N             stop after N levels (default: never)
//   --record FILE          write the seed, the build's version and the timed touches of the run
//   --replay FILE          play a recording back and check the final state's hash (headless
//                          unless --window or --offscreen asks for drawing)
//   --dump-state FILE      JSON lines of the game's state every N frames
//   --dump-every N         N for --dump-state (default 60)
//   --frame-times FILE     a line per frame: its number, the level, the level's state, the
//                          milliseconds of the engine's step, on the main thread's CPU clock and
//                          on the wall clock (the frame's work, not the wait after it), then the
//                          frame's draw calls (shadows and UI included) and program changes
// Any of these steps the loop by whole 60ths of a second, so that a run can be replayed.
struct AutoplayOptions {
  bool autoplay = false;
  std::string policy;  // "win" or "lose" after --autoplay; empty: --skill and --continue say how it plays
  float skill = 1.0f;
  bool skillGiven = false;
  std::string continuePolicy = "random";
  bool continueGiven = false;
  int levels = 0;
  std::string record;
  std::string replay;
  std::string dump;
  int dumpEvery = 60;
  std::string frameTimes;

  bool Active() const { return autoplay || !replay.empty() || !dump.empty() || !record.empty(); }
};

class Autoplay {
 public:
  // The state of the run (its log capture, recorder, replay, files and data folder) lives as long
  // as the session, which main holds from its first line: however main returns, the run's state
  // goes before the process's statics it refers to (the log's list of captures among them).
  class Session {
   public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
  };

  // The usage lines of the options.
  static const char* Usage();
  // Reads the option at argv[i] (and its value, moving i); nothing when it is not one of these,
  // an error message when it is one but wrong.
  static std::optional<std::string> Parse(int argc, char** argv, int& i, bool& handled);
  // Checks the options against each other and the files (before anything runs); an error message.
  static std::optional<std::string> Check();
  static AutoplayOptions& Options();

  // The scene and the frame count a replay asks for; false when the recording cannot be used
  // (reported on stderr). Called before the scene loads and before anything opens a file of the data
  // folder: a run of these options gets a data folder of its own (PrivateDataFolder), or does not
  // start (false).
  static bool Prepare(std::string& scene, int& frames, bool& seeded, int& seed);
  // After the scene loaded and the seed was set: the bot, the recorder, the dump, the replay.
  static bool Attach(bool seeded, int seed);
  // Steps by whole 60ths of a second: headless, and whenever the run is recorded, replayed or dumped.
  static bool FixedSteps(bool headless) {
    const AutoplayOptions& o = Options();
    return o.Active() && (headless || !o.record.empty() || !o.replay.empty() || !o.dump.empty());
  }
  // One frame of the loop: PlayerLoop::Step, timed for --frame-times when it is given.
  static void Step(float realDeltaSeconds);
  static bool TimesFrames() { return !Options().frameTimes.empty(); }
  // After the last frame: the final dump, the recording, the replay's check; false on a failure.
  // What the run holds is let go of by the session, whatever this answers.
  static bool Finish();
};

}  // namespace app
