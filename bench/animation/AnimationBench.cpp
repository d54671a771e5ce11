// The Animation phase with the game's characters: 100 people (the bystander and bandit templates)
// each in a cross-fade at every frame, IK off and on. Every operator new of the program is counted
// and reported per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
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
}

void BM_AnimationPhase100CrossFading(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_AnimationPhase100CrossFading)->Unit(benchmark::kMillisecond);

void BM_AnimationPhase100CrossFadingWithIK(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_AnimationPhase100CrossFadingWithIK)->Unit(benchmark::kMillisecond);

}  // namespace
