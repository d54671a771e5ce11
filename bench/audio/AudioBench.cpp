// Audio: a sound on a warm pool, the mixer's cost per second of sound, and a minute of the game's music.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/audio/AudioManager.h"
#include "framework/registry/FrameworkTypes.h"

namespace {

constexpr int RATE = 44100;

std::shared_ptr<engine::AudioClip> Tone(const char* name, double seconds, double hz) {
  std::vector<float> s(static_cast<std::size_t>(seconds * RATE));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(0.2 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / RATE));
  return engine::AudioClip::Create(name, 1, RATE, std::move(s));
}

// A world with the loopback mixer (nothing kept in memory) and the preference store in memory.
struct Installation {
  engine::World world;
  explicit Installation(engine::EStreamPath path = engine::EStreamPath::Mapped) {
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    framework::RegisterFrameworkTypes();
    engine::AudioSettings s;
    s.mode = engine::EAudioMode::Loopback;
    s.streamPath = path;
    engine::Audio::Start(s);
    engine::SceneManager::CreateScene("Bench");
  }
  ~Installation() {
    engine::Audio::Shutdown();
    engine::Prefs::SetStore(nullptr);
  }
};

// PlaySound with every pool source free: the scan, the fader and the voice, and no heap allocation.
// Each sound is stopped again, and the mixer renders the stop's ramp, outside the timing.
void BM_PlaySoundWarmPool(benchmark::State& state) {
  Installation install;
  auto* manager = framework::AudioManager::Instance();
  auto shot = Tone("gunshot", 0.5, 660.0);
  for (int i = 0; i < 8; ++i) manager->PlaySound(shot, 1.0f, false);
  manager->StopSound(false);
  auto* loopback = engine::Audio::Loopback();
  loopback->Render(nullptr, 1024);
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = AllocationCounter::Count();
    manager->PlaySound(shot, 1.0f, false);
    allocations += AllocationCounter::Count() - before;
    state.PauseTiming();
    manager->StopSound(false);
    loopback->Render(nullptr, engine::LoopbackAudioDevice::SLICE_FRAMES * 2);
    state.ResumeTiming();
  }
  state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["pool"] = static_cast<double>(manager->SoundSourceCount());
}
BENCHMARK(BM_PlaySoundWarmPool);

// One second of sound mixed from N playing, looping sources (mono clips in memory, centred), as the
// loopback device renders it: the time per iteration is the CPU time per second of audio.
void BM_MixSources(benchmark::State& state) {
  Installation install;
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = engine::SceneObject::Create("Source")->AddComponent<engine::AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetLoop(true);
    s->SetClip(Tone("tone", 1.0 + 0.1 * i, 110.0 * (1 + i % 7)));
    s->SetVolume(1.0f / static_cast<float>(state.range(0)));
    s->Play();
    sources.push_back(s);
  }
  auto* loopback = engine::Audio::Loopback();
  for (auto _ : state) loopback->Render(nullptr, RATE);
  state.counters["voices"] = static_cast<double>(engine::Audio::Device().ActiveVoices());
  state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);  // seconds of sound per second
}
BENCHMARK(BM_MixSources)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The game's music playlist (the two music files, streamed as the game plays them) for 3,600 frames
// of 1/60 s, one iteration a minute of play, through the player loop and the loopback mixer. The
// allocations are the counter's, per frame; the CPU time is the frame thread's (the loopback mixer
// renders on it too; divide by 3,600 for a frame), the wall time includes the loopback mixer's waits
// for the audio thread. Arg 1 loads the same clips whole into memory, so that nothing is decoded
// while they play: the difference between the two is what streaming costs the frame thread. Arg 2
// streams them through queued buffers instead of the mapped rings.
void BM_MusicPlaylistFrames(benchmark::State& state) {
  constexpr int FRAMES = 3600;
  Installation install(state.range(0) == 2 ? engine::EStreamPath::Queued : engine::EStreamPath::Mapped);
  const auto type =
      state.range(0) == 1 ? engine::EAudioClipLoadType::Decompress : engine::EAudioClipLoadType::Streaming;
  std::vector<std::shared_ptr<engine::AudioClip>> music{engine::AudioClip::Load("audio/music_sunset.ogg", type),
                                                        engine::AudioClip::Load("audio/music_gallop.ogg", type)};
  auto* manager = framework::AudioManager::Instance();
  manager->PlayMusics(music, false);
  engine::PlayerLoop::StepFrames(2, 1.0f / 60.0f);
  long long allocations = 0;
  int changes = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < FRAMES; ++frame) {
      const int index = manager->MusicIndex();
      const long long before = AllocationCounter::Count();
      engine::PlayerLoop::StepFrames(1, 1.0f / 60.0f);
      allocations += AllocationCounter::Count() - before;
      changes += manager->MusicIndex() != index ? 1 : 0;
    }
  }
  const auto frames = static_cast<double>(state.iterations()) * FRAMES;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["clip_changes"] = static_cast<double>(changes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MusicPlaylistFrames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
