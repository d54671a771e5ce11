/*
 * Drives particle systems and visual effects through a stepped player loop and checks the
 * particles, vertices and log lines that come out. Tests build a system in code with Make, or load
 * a JSON effect through ParticleEffectFile::Check and Template. They then play, emit into or step
 * it and look at its state between steps. Time moves only when a test steps the loop or the
 * system, so counts and positions can be worked out from rates, burst times and lifetimes. Log
 * expectations need a LogCapture that is alive before the call expected to write the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/VisualEffect.h"

using namespace engine;

namespace {

// One simulated frame, about 0.0167 s. Several checks below depend on how many of these fit before
// a burst or a death, so changing it means working those numbers out again.
constexpr float FRAME = 1.0f / 60.0f;

// gtest builds a new fixture object for each test, so _world exists before SetUp runs and is
// destroyed after the test. No scene, object or particle carries over from one test to the next.
class ParticleSystemTest : public ::testing::Test {
 protected:
  World _world;

  void SetUp() override {
    RegisterParticleTypes();
    SceneManager::CreateScene("Particles");
  }

  // A system that plays nothing by itself: no rate, no bursts, a minute of life.
  static ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
    // With a null parent the object is a root; with a parent, Play and IsAlive on the parent can
    // reach it as a child.
    auto* o = SceneObject::Create(name, parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().playOnCreate = false;
    ps->Main().looping = false;
    ps->Main().duration = 1.0f;
    // Sixty seconds is longer than any test here runs, so particles from an unmodified Make do not
    // die of age. A test that needs deaths shortens this itself.
    ps->Main().startLifetime = 60.0f;
    ps->Emission().rateOverTime = 0.0f;
    return ps;
  }
  static void Frames(int n) { PlayerLoop::StepFrames(n, FRAME); }
};

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticlesFrameByFrame) {
  // Lifetime, speed, gravity and rate are ranges, so equal results need equal random draws and not
  // just equal settings. The burst emits 12 particles three times, 0.2 s apart, at 0.1, 0.3 and
  // 0.5 s.
  auto setup = [](ParticleSystem* ps) {
    ps->Main().autoRandomSeed = false;
    ps->Main().randomSeed = 1234;
    ps->Main().looping = true;
    ps->Main().startLifetime = {0.2f, 0.9f};
    ps->Main().startSpeed = {1.0f, 4.0f};
    ps->Main().gravityModifier = {0.0f, 1.0f};
    ps->Main().simulationSpace = EParticleSimulationSpace::World;
    ps->Emission().rateOverTime = {40.0f, 80.0f};
    ps->Emission().bursts = {{0.1f, 12, 3, 0.2f}};
    ps->Shape().shapeType = EParticleShapeType::Sphere;
    ps->LimitVelocityOverLifetime().enabled = true;
    ps->LimitVelocityOverLifetime().drag = 0.5f;
  };
  ParticleSystem* a = Make("A");
  ParticleSystem* b = Make("B");
  setup(a);
  setup(b);
  a->Play();
  b->Play();
  // Ninety frames are 1.5 s, past the 1 s duration, so the looping cycle wraps once. Comparing
  // after each frame names the first one where the two systems part.
  for (int f = 0; f < 90; ++f) {
    Frames(1);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount()) << "frame " << f;
  }
  // Without this the loop below could pass by comparing nothing.
  ASSERT_GT(a->ParticleCount(), 20);
  for (int i = 0; i < a->ParticleCount(); ++i) {
    // Exact float equality is intended: the same draws put through the same arithmetic give the
    // same bits, so a tolerance would only hide a divergence.
    EXPECT_EQ(a->Particles()[static_cast<std::size_t>(i)].position,
              b->Particles()[static_cast<std::size_t>(i)].position);
    EXPECT_EQ(a->Particles()[static_cast<std::size_t>(i)].remainingLifetime,
              b->Particles()[static_cast<std::size_t>(i)].remainingLifetime);
  }
  // Played again, a seeded system draws the same numbers again.
  b->Stop(true, EParticleStopBehavior::StopEmittingAndClear);
  // Clear drops what is left of the earlier run, so the counts and sizes compared below belong to
  // the replayed run alone.
  a->Clear();
  a->Play();
  Frames(10);
  // A copy, because the second run refills the system's own particles.
  std::vector<Particle> first(a->Particles().begin(), a->Particles().end());
  a->Clear();
  a->Play();
  Frames(10);
  ASSERT_EQ(static_cast<std::size_t>(a->ParticleCount()), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(a->Particles()[i].startSize, first[i].startSize);
}

TEST_F(ParticleSystemTest, BurstsEmitExactlyTheirCountsAtTheirTimes) {
  ParticleSystem* ps = Make();
  // Each entry is time, count, cycles and interval. The second one fires at 0.5, 0.6 and 0.7 s for
  // 3 x 5 = 15 particles, and the last falls just inside the 1 s cycle.
  ps->Emission().bursts = {{0.0f, 7, 1, 0.0f}, {0.5f, 5, 3, 0.1f}, {0.999f, 2, 1, 0.0f}};
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 7);
  // This is 27.5 frames. Whether it is stepped as 27 or 28, the clock stands at 0.467 or 0.483 s
  // with the first frame counted, short of the burst at 0.5 s.
  PlayerLoop::StepSeconds(0.5f - FRAME * 2.5f, FRAME);
  EXPECT_EQ(ps->ParticleCount(), 7);
  // Fifteen more frames reach about 0.72 s: past the third repeat at 0.7 s, well before 0.999 s.
  PlayerLoop::StepSeconds(0.25f, FRAME);
  EXPECT_EQ(ps->ParticleCount(), 7 + 15);
  PlayerLoop::StepSeconds(1.0f, FRAME);
  EXPECT_EQ(ps->ParticleCount(), 7 + 15 + 2);
  EXPECT_FALSE(ps->IsEmitting());
  // One long frame across the whole cycle fires every burst once.
  ParticleSystem* big = Make("Big");
  big->Emission().bursts = ps->Emission().bursts;
  big->Play();
  // Stepped directly with one delta twice the length of the cycle. All of 7 + 15 + 2 must come
  // out, with no repeat lost and none fired twice.
  big->Step(2.0f);
  EXPECT_EQ(big->ParticleCount(), 24);
}

TEST_F(ParticleSystemTest, NoParticleOutlivesItsLifetime) {
  ParticleSystem* ps = Make();
  ps->Main().looping = true;
  ps->Main().startLifetime = {0.1f, 0.7f};
  ps->Emission().rateOverTime = 200.0f;
  ps->Play();
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    for (const Particle& p : ps->Particles()) {
      // Strictly above zero, so a particle has to leave the list in the same frame its lifetime
      // runs out.
      ASSERT_GT(p.remainingLifetime, 0.0f);
      ASSERT_LE(p.remainingLifetime, p.startLifetime);
    }
  }
  ps->Stop();
  EXPECT_TRUE(ps->IsAlive());
  // The longest possible lifetime is 0.7 s; the extra frame absorbs the rounding of seconds to
  // whole frames.
  PlayerLoop::StepSeconds(0.7f + FRAME, FRAME);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->IsStopped());
}

TEST_F(ParticleSystemTest, StopKeepsOrClearsTheLiveParticles) {
  for (auto behavior : {EParticleStopBehavior::StopEmitting, EParticleStopBehavior::StopEmittingAndClear}) {
    ParticleSystem* ps = Make();
    ps->Main().looping = true;
    ps->Emission().rateOverTime = 100.0f;
    ps->Play();
    Frames(30);
    int live = ps->ParticleCount();
    // At 100 a second, 30 frames give about 50. The system loops, so an unchanged count after ten
    // more frames shows that emission really stopped.
    ASSERT_GT(live, 40);
    ps->Stop(true, behavior);
    Frames(10);
    EXPECT_EQ(ps->ParticleCount(), behavior == EParticleStopBehavior::StopEmitting ? live : 0);
    EXPECT_FALSE(ps->IsEmitting());
  }
}

TEST_F(ParticleSystemTest, IsAliveCountsChildrenUntilTheirLastParticleDies) {
  ParticleSystem* root = Make("Root");
  root->Main().startLifetime = 0.3f;
  root->Emission().bursts = {{0.0f, 3, 1, 0.0f}};
  ParticleSystem* child = Make("Child", &root->GetTransform());
  child->Main().startLifetime = 1.5f;
  child->Main().duration = 0.2f;
  child->Emission().bursts = {{0.0f, 2, 1, 0.0f}};
  root->Play();  // children too
  Frames(1);
  EXPECT_EQ(child->ParticleCount(), 2);
  // At about 1.12 s the root's 0.3 s particles are gone and its 1 s cycle is over, while the
  // child's particles live until about 1.5 s. Only the child then keeps IsAlive(true) true.
  PlayerLoop::StepSeconds(1.1f, FRAME);
  EXPECT_EQ(root->ParticleCount(), 0);
  EXPECT_FALSE(root->IsAlive(false));
  EXPECT_TRUE(root->IsAlive(true));
  PlayerLoop::StepSeconds(0.5f, FRAME);
  EXPECT_FALSE(root->IsAlive(true));
}

TEST_F(ParticleSystemTest, AOneShotPlayedAgainAtOnceRestartsFromItsFirstParticle) {
  ParticleSystem* ps = Make();
  ps->Emission().bursts = {{0.0f, 5, 1, 0.0f}};
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 5);
  ps->Play();  // still playing: the cycle starts over and its first burst comes again
  EXPECT_EQ(ps->GetTime(), 0.0f);
  Frames(1);
  // The first five live for 60 s, so the restart adds five to them and does not replace them.
  EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, PauseSimulateAndWritingTheParticles) {
  ParticleSystem* ps = Make();
  ps->Main().startSpeed = 2.0f;
  ps->Shape().shapeType = EParticleShapeType::Point;
  ps->Emission().bursts = {{0.0f, 4, 1, 0.0f}};
  ps->Simulate(0.5f);
  EXPECT_TRUE(ps->IsPaused());
  EXPECT_EQ(ps->ParticleCount(), 4);
  Vector3 at = ps->Particles()[0].position;
  // One frame of travel is 2 / 60 = 0.033, so the tolerance of 0.05 allows for a frame more or
  // less at birth around the expected 0.967.
  EXPECT_NEAR(at.z, 2.0f * (0.5f - FRAME), 0.05f);
  Frames(10);
  EXPECT_EQ(ps->Particles()[0].position, at);  // paused
  ps->Play();                                  // resumes where it was
  Frames(1);
  EXPECT_GT(ps->Particles()[0].position.z, at.z);

  // Larger than the live count on purpose: GetParticles returns how many it wrote, not the size of
  // the buffer.
  std::vector<Particle> buffer(8);
  int n = ps->GetParticles(buffer);
  ASSERT_EQ(n, 4);
  // Less than one frame of life is left, so both die in the next step.
  buffer[0].remainingLifetime = 0.01f;
  buffer[1].remainingLifetime = 0.01f;
  // Only the four filled entries are handed back; the rest of the buffer holds default particles.
  ps->SetParticles(std::span<const Particle>(buffer.data(), 4));
  Frames(2);
  EXPECT_EQ(ps->ParticleCount(), 2);
}

TEST_F(ParticleSystemTest, AlphaBillboardsAreBuiltBackToFrontInOneBufferReusedEveryFrame) {
  ParticleSystem* ps = Make();
  ps->Main().simulationSpace = EParticleSimulationSpace::World;
  ps->Main().startSpeed = 0.0f;
  ps->Shape().shapeType = EParticleShapeType::Box;
  ps->Shape().scale = {4, 4, 20};
  ps->Emit(50);
  RenderView view;
  // The camera looks along +z from in front of the box, so a larger z is farther away and back to
  // front means z falling from quad to quad.
  view.position = {0, 0, -20};
  view.forward = {0, 0, 1};
  view.worldToCamera = Matrix4x4::TRS(view.position, Quaternion::Identity(), Vector3::One()).Inverse();
  ps->BuildVertices(view);
  // Fifty quads of four vertices and six indices each.
  ASSERT_EQ(ps->Vertices().size(), 200u);
  ASSERT_EQ(ps->Indices().size(), 300u);
  const Vertex* first = ps->Vertices().data();
  for (std::size_t q = 1; q < 50; ++q) {
    // Both sums take the same two vertices of their quad, so depths compare without halving
    // either.
    float before = ps->Vertices()[(q - 1) * 4].position.z + ps->Vertices()[(q - 1) * 4 + 2].position.z;
    float here = ps->Vertices()[q * 4].position.z + ps->Vertices()[q * 4 + 2].position.z;
    EXPECT_GE(before, here) << "quad " << q;
  }
  ps->Clear();
  ps->Emit(30);
  ps->BuildVertices(view);
  // Thirty quads need 120 vertices, which fit in the room already made for 200, so the address
  // must not change.
  EXPECT_EQ(ps->Vertices().data(), first);  // no new buffer for fewer particles
  EXPECT_EQ(ps->Vertices().size(), 120u);
}

TEST_F(ParticleSystemTest, AFileWithUnknownModulesOrValuesOutOfRangeIsLoggedClampedAndSkipped) {
  nlohmann::json tree = nlohmann::json::parse(R"({
    "name": "Fx_Broken",
    "components": [{"type": "ParticleSystem", "fields": {
      "_main": {"startLifetime": {"min": -2, "max": 1}, "maxParticles": 5000000, "sparkle": 3},
      "_shape": {"angle": 400, "radius": -1},
      "_noise": {"strength": 2}}},
      {"type": "VisualEffect", "fields": {"_events": [{"name": "OnManualSpawn",
        "actions": [{"action": "Burst", "count": -4}]}], "_trails": true}}]})");
  LogCapture log;
  // The three are the unknown modules _noise and _trails and the unknown key sparkle. Values out
  // of range do not add to the result; they are clamped when the template is read, as the checks
  // after Instantiate show.
  EXPECT_EQ(ParticleEffectFile::Check("Fx_Broken", tree), 3);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning,
                           "effect \"Fx_Broken\": ParticleSystem on \"Fx_Broken\": unknown module \"_noise\""));
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "module \"_main\" has no key \"sparkle\""));
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "VisualEffect on \"Fx_Broken\": unknown module \"_trails\""));
  auto t = Template::FromJson("Fx_Broken", tree);
  SceneObject* o = t->Instantiate();
  ASSERT_NE(o, nullptr);
  auto* ps = o->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->Main().startLifetime.min, 0.001f);
  EXPECT_EQ(ps->Main().maxParticles, ParticleSystem::MAX_PARTICLES_LIMIT);
  EXPECT_EQ(ps->Shape().angle, 90.0f);
  EXPECT_EQ(ps->Shape().radius, 0.0f);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning,
                           "ParticleSystem on \"Fx_Broken\": _shape.angle 400 is out of range; clamped to 90"));
  EXPECT_EQ(o->GetComponent<VisualEffect>()->Events()[0].actions[0].count, 0);
}

TEST_F(ParticleSystemTest, AValueOfTheWrongKindIsRefusedNamingTheFileTheFieldAndTheValue) {
  struct Case {
    const char* effect;  // fixtures/<effect>.json
    const char* error;   // after "effect \"<effect>\": "
  };
  const Case cases[] = {
      {"Fx_DurationText", "ParticleSystem on \"Fx_DurationText\": _main.duration \"0.2\" is not a number"},
      {"Fx_LifetimeText", "_main.startLifetime.min \"0.5\" is not a number"},
      {"Fx_LoopingText", "_main.looping \"false\" is not true or false"},
      {"Fx_BurstCountText", "_emission.bursts[0].count \"14\" is not a number"},
      {"Fx_ForceText", "_forceOverLifetime.force [0,\"0.6\",0] is not a list of numbers"},
      {"Fx_ModuleNumber", "_shape 3 is not an object"},
      {"Fx_ActionCountText",
       "VisualEffect on \"Fx_ActionCountText\": _events[0].actions[0].count \"30\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    std::ifstream in(std::filesystem::path(HN_FIXTURES) / (std::string(c.effect) + ".json"));
    nlohmann::json tree = nlohmann::json::parse(in);
    LogCapture log;
    EXPECT_EQ(ParticleEffectFile::Check(c.effect, tree), 1);
    // An ASSERT, because the messages below index the first error line.
    ASSERT_EQ(log.Count(ELogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, std::string("effect \"") + c.effect + "\": "))
        << log.Lines(ELogLevel::Error)[0];
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.error)) << log.Lines(ELogLevel::Error)[0];
    if (std::string(c.effect) == "Fx_BurstCountText") {
      // The damaged value is gone, the rest is read: the field keeps its default.
      SceneObject* o = Template::FromJson(c.effect, tree)->Instantiate();
      ASSERT_NE(o, nullptr);
      // The entry with the bad count stays in the list, so the second burst keeps its index and
      // its own count of 3.
      const auto& bursts = o->GetComponent<ParticleSystem>()->Emission().bursts;
      ASSERT_EQ(bursts.size(), 2u);
      EXPECT_EQ(bursts[0].count, ParticleBurst{}.count);
      EXPECT_EQ(bursts[1].count, 3);
    }
  }
  // The game's own effects hold nothing of the wrong kind.
  for (const char* name :
       {"Fx_BulletImpact", "Fx_Confetti", "Fx_DustPuff", "Fx_FlyingHat", "Fx_MuzzleBlast", "Fx_Swirl"}) {
    // A new capture for each effect, so a message is charged to the one that caused it. Empty also
    // rules out warnings.
    LogCapture log;
    EXPECT_TRUE(ParticleEffectFile::LoadTemplate(name)) << name;
    EXPECT_TRUE(log.Empty()) << name << ": " << log.Lines(ELogLevel::Error).size() << " errors";
  }
}

// Rates beyond the limit, in a system or in a visual effect's SetRate, are clamped with a warning
// naming the effect and the field; a frame then emits what the system has room for and no more.
TEST_F(ParticleSystemTest, EmissionRatesAboveTheLimitAreClampedByName) {
  // 3e38 is near the top of float, and even a sixtieth of it is far beyond an int; 1e9 is an
  // ordinary large number that still asks for millions of particles in a frame.
  for (const char* rate : {"3e38", "1e9"}) {
    SCOPED_TRACE(rate);
    const std::string text = R"({"name": "Fx_Flood", "components": [{"type": "ParticleSystem", "fields": {
      "_main": {"maxParticles": 500, "startLifetime": {"min": 60, "max": 60}},
      "_emission": {"rateOverTime": {"min": RATE, "max": RATE}}}},
      {"type": "VisualEffect", "fields": {"_events": [{"name": "OnManualSpawn",
        "actions": [{"action": "SetRate", "value": RATE}]}]}}]})";
    std::string file = text;
    // Ends because neither rate text contains RATE, so each pass leaves one placeholder fewer.
    for (std::size_t at; (at = file.find("RATE")) != std::string::npos;) file.replace(at, 4, rate);
    LogCapture log;
    SceneObject* o = Template::FromJson("Fx_Flood", nlohmann::json::parse(file))->Instantiate();
    ASSERT_NE(o, nullptr);
    auto* ps = o->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->Emission().rateOverTime.min, ParticleSystem::MAX_EMISSION_RATE);
    EXPECT_EQ(ps->Emission().rateOverTime.max, ParticleSystem::MAX_EMISSION_RATE);
    EXPECT_TRUE(log.Contains(ELogLevel::Warning, "ParticleSystem on \"Fx_Flood\": _emission.rateOverTime"));
    EXPECT_TRUE(log.Contains(ELogLevel::Warning, "VisualEffect on \"Fx_Flood\": event \"OnManualSpawn\": SetRate"));
    o->GetComponent<VisualEffect>()->SendEvent("OnManualSpawn");
    // The event's SetRate writes the clamped value too; otherwise it would bring the huge rate
    // back.
    EXPECT_EQ(ps->Emission().rateOverTime.min, ParticleSystem::MAX_EMISSION_RATE);
    Frames(1);
    // Filling 500 places in one frame takes a rate of about 30000 a second, so the limit must stay
    // above that for this to hold.
    EXPECT_EQ(ps->ParticleCount(), 500);
    DestroyImmediate(o);
  }
  // A rate set by code is taken as it is; a frame still emits no more than the room left.
  ParticleSystem* ps = Make();
  ps->Main().maxParticles = 300;
  ps->Main().looping = true;
  ps->Emission().rateOverTime = 3e38f;
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 300);
  ps->Clear();
  // Emit is held to the same room: after Clear there are 300 places, whatever number is asked for.
  ps->Emit(1000000);
  EXPECT_EQ(ps->ParticleCount(), 300);
}

TEST_F(ParticleSystemTest, VisualEffectEventsBurstIntoTheirTargetsAndCountTheLiving) {
  auto* root = SceneObject::Create("Effect");
  auto* effect = root->AddComponent<VisualEffect>();
  ParticleSystem* sparks = Make("Sparks", &root->GetTransform());
  ParticleSystem* dust = Make("Dust", &root->GetTransform());
  // Actions run in list order, so SetColor has to stand before the Dust burst for its particles to
  // be born red. The white in that burst's own entry does not override it.
  effect->Events() = {{"OnManualSpawn",
                       {{EVisualEffectAction::Burst, "Sparks", 12, 0.0f, Color::White()},
                        {EVisualEffectAction::SetColor, "Dust", 0, 0.0f, Color::Red()},
                        {EVisualEffectAction::Burst, "Dust", 3, 0.0f, Color::White()}}}};
  EXPECT_TRUE(effect->SendEvent("OnManualSpawn"));
  // No frame is stepped after SendEvent: the bursts take effect within the call.
  EXPECT_EQ(sparks->ParticleCount(), 12);
  EXPECT_EQ(dust->ParticleCount(), 3);
  EXPECT_EQ(dust->Particles()[0].startColor, Color::Red());
  EXPECT_EQ(effect->AliveParticleCount(), 15);
  LogCapture log;
  EXPECT_FALSE(effect->SendEvent("OnNothing"));
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "no event \"OnNothing\""));
  effect->Reinit();
  EXPECT_EQ(effect->AliveParticleCount(), 0);
}

}  // namespace
