// The Animation phase with the game's characters: 100 people (the bystander and bandit templates)
// each in a cross-fade at every frame, IK off and on, and as its anchor a plain loop sampling and
// blending the same two clips per character into arrays, with no animator and no transforms. The
// anchor and the cross-fading phase run alone, one after the other, in rounds whose order rotates
// (.../round:N), so neither always runs first on a cold cache. Every operator new of the program is
// counted and reported per frame; per_bone is the frame's time over the human bones it poses (17 a
// character). The anchor samples both clips every frame; the phase's fades, each interrupted by the
// next, blend one sampled clip over a held pose.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderTypes.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int CHARACTERS = 100;
constexpr int ROUNDS = 5;
constexpr double BONES = static_cast<double>(CHARACTERS) * HUMAN_BONE_COUNT;

void CountBones(benchmark::State& state) {
  state.counters["per_bone"] =
      benchmark::Counter(BONES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The two clips each character of the crowd fades between (the townsfolk Run and Dance, the bandits
// Chase and Dance), sampled and blended by hand: what a frame of the crowd costs without the
// animator's states, transitions and transforms.
struct PlainCrowd {
  struct Character {
    const AnimationClip* clips[2] = {};
    const int* slots[2] = {};
    float times[2] = {};
    std::vector<BonePose> poses[2];
    std::vector<std::uint32_t> cursors[2];
    std::vector<BonePose> output;
  };
  std::vector<Character> characters;
  std::shared_ptr<const AnimatorController> controllers[2];

  PlainCrowd() {
    RegisterAnimationTypes();
    controllers[0] = AnimatorController::Load("GoodPeople");
    controllers[1] = AnimatorController::Load("BadPeople");
    if (!controllers[0] || !controllers[1]) return;
    for (int i = 0; i < CHARACTERS; ++i) {
      const AnimatorController& c = *controllers[i % 2];
      const char* states[2] = {i % 2 == 0 ? "Run" : "Chase", "Dance"};
      Character ch;
      for (int k = 0; k < 2; ++k) {
        const int state = c.FindState(0, StringToHash(states[k]));
        if (state < 0) return;
        const int clip = c.Layers()[0].states[static_cast<std::size_t>(state)].clip;
        if (clip < 0) return;
        ch.clips[k] = c.Clips()[static_cast<std::size_t>(clip)].get();
        ch.slots[k] = c.CurveSlots(clip).data();
        ch.times[k] = 0.05f * static_cast<float>(i % 7 + k);
        ch.poses[k].assign(c.Slots().size(), BonePose{});
        ch.cursors[k].assign(ch.clips[k]->ChannelCount(), 0);
      }
      ch.output.assign(c.Slots().size(), BonePose{});
      characters.push_back(std::move(ch));
    }
  }

  // One frame: both clips of everyone moved on and sampled, blended by a weight going over 18 frames.
  void Frame(int frame) {
    const float w = static_cast<float>(frame % 18) / 18.0f;
    for (Character& ch : characters) {
      for (int k = 0; k < 2; ++k) {
        ch.times[k] += FRAME;
        const AnimationClip& clip = *ch.clips[k];
        clip.SamplePose(clip.ClipTime(ch.times[k], true), true, ch.slots[k], ch.poses[k].data(), ch.cursors[k].data());
      }
      for (std::size_t i = 0, n = ch.output.size(); i < n; ++i) {
        const BonePose& a = ch.poses[0][i];
        const BonePose& b = ch.poses[1][i];
        BonePose& out = ch.output[i];
        out.position = a.position + (b.position - a.position) * w;
        out.scale = a.scale + (b.scale - a.scale) * w;
        Quaternion q = b.rotation;
        if (Quaternion::Dot(q, a.rotation) < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
        out.rotation =
            Quaternion::Normalize({a.rotation.x + (q.x - a.rotation.x) * w, a.rotation.y + (q.y - a.rotation.y) * w,
                                   a.rotation.z + (q.z - a.rotation.z) * w, a.rotation.w + (q.w - a.rotation.w) * w});
      }
    }
  }
};

void BM_TwoClipLoop100(benchmark::State& state) {
  PlainCrowd crowd;
  if (crowd.characters.size() != CHARACTERS) {
    state.SkipWithError("the people's controllers or clips are missing (run highnoon-assets)");
    return;
  }
  int frame = 0;
  for (int i = 0; i < 30; ++i) crowd.Frame(frame++);
  const long long before = AllocationCounter::Count();
  for (auto _ : state) {
    crowd.Frame(frame++);
    benchmark::DoNotOptimize(crowd.characters.data());
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  state.counters["characters"] = static_cast<double>(crowd.characters.size());
  CountBones(state);
}

struct Crowd {
  World world;
  std::vector<Animator*> animators;

  Crowd() {
    RegisterRenderTypes();
    RegisterAnimationTypes();
    SceneManager::CreateScene("Bench");
    for (int i = 0; i < CHARACTERS; ++i) {
      bool good = i % 2 == 0;
      std::string name = good ? "Bystander_" + std::to_string((i / 2) % 4) : "Bandit_" + std::to_string((i / 2) % 3);
      auto t = Template::Load(name);
      if (!t) continue;
      SceneObject* o =
          t->Instantiate(Vector3(static_cast<float>(i % 10), 0, static_cast<float>(i / 10)), Quaternion::Identity());
      animators.push_back(o->GetComponent<Animator>());
    }
  }
  // Sends everyone into a fade towards the other of two states.
  void Fade(int round) {
    for (std::size_t i = 0; i < animators.size(); ++i) {
      bool good = i % 2 == 0;
      bool even = (round + static_cast<int>(i)) % 2 == 0;
      animators[i]->CrossFade(good ? (even ? "Run" : "Dance") : (even ? "Chase" : "Dance"), 0.3f);
    }
  }
};

void RunFrames(benchmark::State& state, bool ik) {
  Crowd crowd;
  if (crowd.animators.size() != CHARACTERS) {
    state.SkipWithError("the character templates are missing (run highnoon-assets)");
    return;
  }
  if (ik) {
    for (Animator* a : crowd.animators) {
      Vector3 at = a->GetTransform().GetPosition();
      a->SetIKPosition(EAvatarIKGoal::RightHand, at + Vector3(0.3f, 1.3f, 0.4f));
      a->SetIKPositionWeight(EAvatarIKGoal::RightHand, 1.0f);
      a->SetLookAtPosition(at + Vector3(1.0f, 1.6f, 3.0f));
      a->SetLookAtWeight(1.0f, 0.3f, 1.0f, 0.5f);
    }
  }
  crowd.Fade(0);
  for (int i = 0; i < 30; ++i) Animator::UpdateAll(FRAME);  // warm: every buffer at its size
  int frame = 0, round = 1;
  const long long before = AllocationCounter::Count();
  for (auto _ : state) {
    // A new fade every 12 frames, each lasting 18: one is always in progress, often an
    // interrupted one.
    if (++frame % 12 == 0) crowd.Fade(round++);
    Animator::UpdateAll(FRAME);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  state.counters["characters"] = static_cast<double>(crowd.animators.size());
  CountBones(state);
}

void BM_AnimationPhase100CrossFading(benchmark::State& state) { RunFrames(state, false); }

// The anchor and the animator, alone one after the other, the order turning each round.
const bool ROTATING = [] {
  using Bench = void (*)(benchmark::State&);
  const std::pair<const char*, Bench> sides[] = {{"BM_TwoClipLoop100", BM_TwoClipLoop100},
                                                 {"BM_AnimationPhase100CrossFading", BM_AnimationPhase100CrossFading}};
  constexpr int SIDES = static_cast<int>(std::size(sides));
  for (int round = 0; round < ROUNDS; ++round)
    for (int k = 0; k < SIDES; ++k) {
      const auto& [name, run] = sides[(round + k) % SIDES];
      benchmark::RegisterBenchmark((std::string(name) + "/round:" + std::to_string(round)).c_str(), run)
          ->Unit(benchmark::kMillisecond);
    }
  return true;
}();

void BM_AnimationPhase100CrossFadingWithIK(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_AnimationPhase100CrossFadingWithIK)->Unit(benchmark::kMillisecond);

}  // namespace
