#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/platform/OutputFile.h"
#include "framework/level/ELevelState.h"
#include "game/people/PeopleGenerator.h"

namespace game {

// What a state dump holds of one frame: the level flow, every person and the gunslinger.
struct StateSnapshot {
  struct Person {
    bool attacker = false;   // an attacker (BadPeople), else a bystander (GoodPeople)
    std::string_view state;  // the name of the person's EState
    engine::Vector3 position;
  };
  struct Gunslinger {
    bool present = false;
    std::string_view state;  // the name of the gunslinger's EState
    float yaw = 0.0f;        // degrees about the vertical axis
    float hand = 0.0f;       // the hand's angle, degrees
  };
  std::int64_t frame = 0;
  double time = 0.0;  // game time, seconds
  framework::ELevelState levelState = framework::ELevelState::None;
  int level = 0;
  std::int64_t score = 0;
  float ratio = 0.0f;
  int hearts = -1;  // -1 while no game manager counts them
  std::vector<Person> people;
  Gunslinger gunslinger;
};

// Reads the state of the running game into snapshots and writes them as JSON lines. The level
// manager and the people generator are found in the current world; what the people modules do not
// know (the hearts, the gunslinger) comes from readers the game sets.
class StateDump {
 public:
  using HeartsReader = std::function<int()>;
  using GunslingerReader = std::function<StateSnapshot::Gunslinger()>;

  void SetHeartsReader(HeartsReader reader) { _hearts = std::move(reader); }
  void SetGunslingerReader(GunslingerReader reader) { _gunslinger = std::move(reader); }
  // The generator to read; the first one found in the loaded scenes when none is set.
  void SetGenerator(PeopleGenerator* generator);

  // The state now. The people come in the generator's order: bystanders, then attackers.
  StateSnapshot Take();
  void Take(StateSnapshot& out);

  // One JSON object on one line (no line break). Floats are written with a fixed number of
  // decimals so that the same state always makes the same text.
  static void ToJson(const StateSnapshot& s, std::string& out);
  static std::string ToJson(const StateSnapshot& s);
  // A stable 64-bit hash (FNV-1a) of a dump's text, and its 16 hex digits.
  static std::uint64_t Hash(std::string_view text);
  static std::string HashText(std::uint64_t hash);

 private:
  PeopleGenerator* Generator();

  HeartsReader _hearts;
  GunslingerReader _gunslinger;
  engine::Ref<PeopleGenerator> _generator;
};

// Writes a snapshot every N frames to a file of JSON lines, and keeps the hash of the last one. The
// lines go to a temporary file beside the dump as the run goes, which takes the dump's name at
// Close if every line was written (OutputFile): a run that fails, or ends without Close, leaves an
// earlier dump as it was. A device the user names (/dev/null) is written straight.
class StateDumpWriter {
 public:
  // Starts the dump at `path`; false with `error` set when it cannot be written. An empty path
  // writes nothing but still hashes, for replays that only compare.
  bool Open(const std::filesystem::path& path, int every, std::string& error);
  // Called once per frame: dumps when the frame count is a multiple of `every`.
  void OnFrame(StateDump& dump, std::int64_t frame);
  // Dumps now, whatever the frame (the last state of a run); its hash is the run's.
  std::uint64_t Final(StateDump& dump);
  // Puts the dump in place: false, with `error` set, when any of it could not be written.
  bool Close(std::string& error);
  std::uint64_t LastHash() const { return _lastHash; }
  int Lines() const { return _lines; }

 private:
  void Write(StateDump& dump);

  engine::OutputFile _file;
  int _every = 60;
  StateSnapshot _snapshot;
  std::string _line;
  std::uint64_t _lastHash = 0;
  int _lines = 0;
};

}  // namespace game
