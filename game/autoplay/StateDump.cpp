/*
 * Takes snapshots of the running game, turns each into one line of JSON and hashes that line.
 * StateDumpWriter drives this: OnFrame, on the frames it picks, and Final both go through Write,
 * which takes the snapshot, formats it, hashes the text and appends it to the file if one is open.
 * Since the hash is made from the text, a change to the format in ToJson changes the hashes as
 * well. Open comes before the frames, and Close commits the file after them.
 */
#include "game/autoplay/StateDump.h"

#include <fmt/format.h>

#include <iterator>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/level/LevelManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"

namespace game {

void StateDump::SetGenerator(PeopleGenerator* generator) { _generator = generator; }

PeopleGenerator* StateDump::Generator() {
  // A generator set by hand or found stays until it is gone; then the scenes are searched again.
  if (!_generator) _generator = engine::SceneManager::FindObjectOfType<PeopleGenerator>(true);
  return _generator.Get();
}

StateSnapshot StateDump::Take() {
  StateSnapshot s;
  Take(s);
  return s;
}

// Every field is set anew, so a snapshot used again carries nothing over from an earlier frame.
// Clearing the people keeps the vector's memory for the next dump.
void StateDump::Take(StateSnapshot& s) {
  s.frame = engine::Time::FrameCount();
  s.time = engine::Time::GameTime();
  s.levelState = framework::ELevelState::None;
  s.level = 0;
  s.score = 0;
  s.ratio = 0.0f;
  // Without a level manager the defaults set above stand, and the dump is still made.
  if (framework::LevelManager::HasInstance(false)) {
    const framework::LevelManager* level = framework::LevelManager::Instance();
    s.levelState = level->GetState();
    s.level = level->GetProgressLevel();
    s.score = level->GetProgressScore();
    s.ratio = level->GetProgressRatio();
  }
  s.hearts = _hearts ? _hearts() : -1;
  s.people.clear();
  // References whose person is gone are skipped, so the list can be shorter than the generator's
  // own.
  if (PeopleGenerator* generator = Generator()) {
    for (const auto& ref : generator->GetGoodPeoples())
      if (const GoodPeople* p = ref.Get())
        s.people.push_back({false, ToString(p->GetState()), p->GetTransform().GetPosition()});
    for (const auto& ref : generator->GetBadPeoples())
      if (const BadPeople* p = ref.Get())
        s.people.push_back({true, ToString(p->GetState()), p->GetTransform().GetPosition()});
  }
  s.gunslinger = _gunslinger ? _gunslinger() : StateSnapshot::Gunslinger{};
}

// The state names go in without JSON escaping, so they must hold no quotes or backslashes.
void StateDump::ToJson(const StateSnapshot& s, std::string& out) {
  out.clear();
  auto it = std::back_inserter(out);
  fmt::format_to(it, R"({{"frame":{},"time":{:.4f},"state":"{}","level":{},"score":{},"ratio":{:.4f},"hearts":{})",
                 s.frame, s.time, framework::ToString(s.levelState), s.level, s.score, s.ratio, s.hearts);
  out += R"(,"people":[)";
  for (std::size_t i = 0; i < s.people.size(); ++i) {
    const auto& p = s.people[i];
    fmt::format_to(it, R"({}{{"kind":"{}","state":"{}","pos":[{:.3f},{:.3f},{:.3f}]}})", i ? "," : "",
                   p.attacker ? "attacker" : "bystander", p.state, p.position.x, p.position.y, p.position.z);
  }
  out += ']';
  if (s.gunslinger.present)
    fmt::format_to(it, R"(,"gunslinger":{{"state":"{}","yaw":{:.3f},"hand":{:.3f}}})", s.gunslinger.state,
                   s.gunslinger.yaw, s.gunslinger.hand);
  else
    out += R"(,"gunslinger":null)";
  out += '}';
}

std::string StateDump::ToJson(const StateSnapshot& s) {
  std::string out;
  ToJson(s, out);
  return out;
}

// The bytes are read as unsigned, so those above 127 hash alike on every platform, and the product
// wraps modulo 2^64.
std::uint64_t StateDump::Hash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Padded with zeros to the 16 digits that Recording::Parse asks for: 0xab becomes
// 00000000000000ab.
std::string StateDump::HashText(std::uint64_t hash) { return fmt::format("{:016x}", hash); }

bool StateDumpWriter::Open(const std::filesystem::path& path, int every, std::string& error) {
  // Set before the early return, because a writer without a file still picks its frames by it.
  // Zero or less becomes 1, which keeps the remainder in OnFrame from dividing by zero.
  _every = every > 0 ? every : 1;
  if (path.empty()) return true;
  if (engine::OutputFile::Result opened = _file.Open(path, engine::EOutputKind::UserFile); !opened) {
    error = fmt::format("cannot write the state dump {} ({})", path.string(), opened.Describe());
    return false;
  }
  return true;
}

bool StateDumpWriter::Close(std::string& error) {
  if (!_file.IsOpen()) return true;
  // Copied before the commit, so the message can name the file whatever Commit does to it.
  const std::filesystem::path path = _file.Path();
  if (engine::OutputFile::Result written = _file.Commit(); !written) {
    error = fmt::format("cannot write the state dump {} ({})", path.string(), written.Describe());
    return false;
  }
  return true;
}

// With every at 60 this dumps frames 0, 60, 120 and so on.
void StateDumpWriter::OnFrame(StateDump& dump, std::int64_t frame) {
  if (frame % _every == 0) Write(dump);
}

// A last frame that OnFrame has already dumped gets a second line.
std::uint64_t StateDumpWriter::Final(StateDump& dump) {
  Write(dump);
  return _lastHash;
}

void StateDumpWriter::Write(StateDump& dump) {
  dump.Take(_snapshot);
  StateDump::ToJson(_snapshot, _line);
  // The hash covers the line without its line break, and it is made and counted even when no file
  // is open.
  _lastHash = StateDump::Hash(_line);
  ++_lines;
  if (_file.IsOpen()) {
    _file.Append(_line);
    _file.Append("\n");
  }
}

}  // namespace game
