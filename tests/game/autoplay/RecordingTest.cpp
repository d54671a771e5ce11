/*
 * Checks that a recorded run survives the trip through text, and that a game state turns into
 * stable JSON and a hash of it. Touches queued on a recorder become a script, the script joins a
 * header with the build, seed, scene, frame count and hash, and the text of both is parsed back
 * and compared. A refused text gives an empty result plus a message, so the message tells one
 * refusal from another. The state test fills its snapshot by hand and needs no running world.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputScript.h"
#include "game/autoplay/Recording.h"
#include "game/autoplay/StateDump.h"
#include "game/cowboy/Cowboy.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"

namespace {

using game::Recording;

TEST(RecordingTest, RoundTripKeepsHeaderAndTouchesExactly) {
  game::TouchRecorder recorder(10.0, 1.0 / 60.0);
  // 270.123456f needs more than two or three decimals and 1e-3f would become 0 at two, so text
  // written with too little precision fails the exact comparison below.
  const engine::PointerEvent events[] = {
      {engine::EPointerSource::Script, 0, engine::EPointerAction::Down, {270.123456f, 300.5f}},
      {engine::EPointerSource::Script, 0, engine::EPointerAction::Move, {271.0f, 1e-3f}},
      {engine::EPointerSource::Script, 0, engine::EPointerAction::Up, {271.0f, 301.75f}},
  };
  // Times are measured from the recorder's start at 10.0: 10.5 becomes 0.5, plus half a frame
  // (0.0083), so about 0.5083.
  recorder.Queued(events[0], 10.5);
  recorder.Queued(events[1], 10.5 + 1.0 / 60.0);
  recorder.Queued(events[2], 11.25);
  Recording rec;
  rec.version = "1.2.3";
  rec.seed = -42;
  rec.scene = "PeopleSandbox";
  rec.frames = 900;
  rec.hash = "0123456789abcdef";
  rec.script = recorder.TakeScript();
  const std::string text = rec.ToText();

  std::string error;
  auto back = Recording::Parse(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->version, "1.2.3");
  EXPECT_EQ(back->seed, -42);
  EXPECT_EQ(back->scene, "PeopleSandbox");
  EXPECT_EQ(back->frames, 900);
  EXPECT_EQ(back->hash, "0123456789abcdef");
  ASSERT_EQ(back->script.Steps().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& s = back->script.Steps()[i];
    EXPECT_EQ(s.from.x.value, events[i].position.x);  // bit for bit
    EXPECT_EQ(s.from.y.value, events[i].position.y);
  }
  // Stamped half a frame after the frame the touch was queued in, so a replay applies it in the next.
  EXPECT_NEAR(back->script.Steps()[0].time, 0.5 + 0.5 / 60.0, 1e-9);
  EXPECT_EQ(back->script.Steps()[2].action, engine::EScriptAction::Up);
  // The same file is a plain scripted input file.
  auto plain = engine::InputScript::Parse(text);
  // Holds only while the plain parser passes over the `#@` header lines.
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Steps().size(), 3u);
}

TEST(RecordingTest, RefusesBrokenHeadersAndOtherBuilds) {
  // `error` is a fragment looked for inside the message, so the rest of the wording may change
  // freely.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"#@ seed 1\n0.1 tap 0 1 1\n", "no build version"},
      {"#@ version 1.0\n0.1 tap 0 1 1\n", "no seed"},
      {"#@ version 1.0\n#@ seed 12x\n", "seed is not"},
      {"#@ version 1.0\n#@ seed 99999999999\n", "seed is not"},
      {"#@ version 1.0\n#@ seed 1\n#@ hash 12\n", "hash is not"},
      {"#@ version 1.0\n#@ seed 1\n#@ frames -3\n", "frame count"},
      {"#@ version 1.0\n#@ seed 1\n0.1 jump 0 1 1\n", "malformed"},
  };
  // The two bad seeds differ: 12x has a trailing letter, 99999999999 does not fit a 32-bit int.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Recording::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  // This text has no frames, hash or touches either, so those may be left out; version and seed
  // may not.
  auto rec = Recording::Parse("#@ version 1.0\n#@ seed 1\n#@ later-key whatever\n", error);
  ASSERT_TRUE(rec) << error;  // unknown keys are for later versions
  EXPECT_EQ(rec->CheckVersion("1.0"), "");
  EXPECT_NE(rec->CheckVersion("1.1").find("made by build 1.0 and this is build 1.1"), std::string::npos);
  EXPECT_FALSE(Recording::Load("/nonexistent/recording.txt", error));
  EXPECT_NE(error.find("not a file"), std::string::npos);
}

TEST(StateDumpTest, JsonIsStableAndHashFollowsEveryField) {
  game::StateSnapshot s;
  s.frame = 120;
  s.time = 2.0;
  s.levelState = framework::ELevelState::Play;
  s.level = 3;
  s.score = 40;
  s.ratio = 0.25f;
  s.hearts = 2;
  s.people.push_back({false, game::ToString(game::GoodPeople::EState::Run), {1.0f, 0.0f, 2.5f}});
  s.people.push_back({true, game::ToString(game::BadPeople::EState::Chase), {-1.25f, 0.0f, 3.0f}});
  s.gunslinger = {true, game::ToString(game::Cowboy::EState::Aim), 12.5f, -3.0f};
  // Compared as exact text because the hash is taken over it: key order and the fixed decimals
  // (four for time and ratio, three for the rest) are part of the format.
  const std::string json = game::StateDump::ToJson(s);
  EXPECT_EQ(json, R"({"frame":120,"time":2.0000,"state":"Play","level":3,"score":40,"ratio":0.2500,"hearts":2,)"
                  R"("people":[{"kind":"bystander","state":"Run","pos":[1.000,0.000,2.500]},)"
                  R"({"kind":"attacker","state":"Chase","pos":[-1.250,0.000,3.000]}],)"
                  R"("gunslinger":{"state":"Aim","yaw":12.500,"hand":-3.000}})");
  const std::uint64_t h = game::StateDump::Hash(json);
  EXPECT_EQ(h, game::StateDump::Hash(game::StateDump::ToJson(s)));
  EXPECT_EQ(game::StateDump::HashText(h).size(), 16u);
  EXPECT_EQ(game::StateDump::Hash(""), 0xcbf29ce484222325ull);
  auto changed = s;
  // Moves x from -1.25 to -1.24, which shows at three decimals; a much smaller shift could round
  // away and leave the hash unchanged.
  changed.people[1].position.x += 0.01f;
  EXPECT_NE(game::StateDump::Hash(game::StateDump::ToJson(changed)), h);
  changed = s;
  changed.gunslinger.present = false;
  EXPECT_NE(game::StateDump::ToJson(changed).find(R"("gunslinger":null)"), std::string::npos);
}

}  // namespace
