// The audio manager over the loopback mixer: playlists, pools, fades and settings, checked on the
// rendered samples where the ear would tell.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioSourceFader.h"
#include "framework/audio/AudioUserData.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserDataManager.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace framework;
using engine::PlayerLoop;

namespace {

constexpr int RATE = 44100;
constexpr int BLOCK = RATE / 60;  // frames of sound per frame
constexpr float FRAME = 1.0f / 60.0f;

// Frequencies are multiples of 60 Hz: whole cycles in every frame's block, so block levels are steady.
std::shared_ptr<engine::AudioClip> Tone(std::string name, double seconds, double hz = 480.0) {
  std::vector<float> s(static_cast<std::size_t>(seconds * RATE));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / RATE));
  return engine::AudioClip::Create(std::move(name), 1, RATE, std::move(s));
}

// One installation: a world, a preference store, the loopback mixer and a manager with libraries.
class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() { Install({}); }
  ~AudioManagerTest() override {
    engine::Audio::Shutdown();
    _world.reset();
    engine::Prefs::SetStore(nullptr);
  }

  void Install(engine::PrefsEntries entries, std::vector<std::shared_ptr<engine::AudioClip>> music = {},
               engine::EStreamPath path = engine::EStreamPath::Mapped) {
    if (_world) engine::Audio::Shutdown();
    _world.reset();
    _world = std::make_unique<engine::World>();
    RegisterFrameworkTypes();
    auto store = std::make_unique<engine::MemoryPrefsStore>(std::move(entries));
    _store = store.get();
    engine::Prefs::SetStore(std::move(store));
    engine::AudioSettings s;
    s.mode = engine::EAudioMode::Loopback;
    s.capture = true;
    s.streamPath = path;
    ASSERT_TRUE(engine::Audio::Start(s));
    engine::SceneManager::CreateScene("Main");
    auto* object = engine::SceneObject::Create("AudioManager");
    object->SetActive(false);
    manager = object->AddComponent<AudioManager>();
    manager->_musicClips = std::move(music);
    manager->_soundClips = {shot, tick};
    object->SetActive(true);  // initialises
  }

  static void Step(int frames = 1) { PlayerLoop::StepFrames(frames, FRAME); }
  const std::vector<float>& Out() const { return engine::Audio::Loopback()->Captured(); }
  std::int64_t Now() const { return static_cast<std::int64_t>(Out().size() / 2); }
  // RMS of the left channel over the last `frames` frames.
  double Level(std::int64_t frames = BLOCK) const {
    double sum = 0.0;
    for (std::int64_t i = Now() - frames; i < Now(); ++i)
      sum += static_cast<double>(Out()[static_cast<std::size_t>(2 * i)]) * Out()[static_cast<std::size_t>(2 * i)];
    return std::sqrt(sum / static_cast<double>(frames));
  }
  // The per-frame levels of the next `frames` frames.
  std::vector<double> Levels(int frames) {
    std::vector<double> out;
    for (int i = 0; i < frames; ++i) {
      Step();
      out.push_back(Level());
    }
    return out;
  }
  engine::AudioSource* Music() const { return manager->MusicSource()->GetAudioSource(); }
  AudioUserData& Settings() const { return *UserDataManager::Instance()->GetData<AudioUserData>(); }

  std::unique_ptr<engine::World> _world;
  engine::MemoryPrefsStore* _store = nullptr;
  AudioManager* manager = nullptr;
  std::shared_ptr<engine::AudioClip> shot = Tone("shot", 0.25, 660.0);
  std::shared_ptr<engine::AudioClip> tick = Tone("tick", 0.1, 960.0);
};

}  // namespace

TEST_F(AudioManagerTest, MusicStartsAtInitialisationAndThePlaylistGoesInOrderAtEachClipsEndAndWraps) {
  auto a = Tone("A", 0.5, 240.0), b = Tone("B", 0.3, 360.0), c = Tone("C", 0.4, 480.0);
  Install({}, {a, b, c});
  EXPECT_TRUE(manager->IsPlayingMusic());
  ASSERT_EQ(manager->CurrentMusic(), a);
  std::vector<std::string> order{"A"};
  std::vector<int> changedAt;
  for (int frame = 1; frame <= 150; ++frame) {
    Step();
    if (manager->CurrentMusic()->Name() != order.back()) {
      order.push_back(manager->CurrentMusic()->Name());
      changedAt.push_back(frame);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A"}));
  // Each change comes in the frame after the clip's last samples were mixed.
  ASSERT_GE(changedAt.size(), 3u);
  EXPECT_NEAR(changedAt[0], 30, 1);
  EXPECT_NEAR(changedAt[1] - changedAt[0], 18, 1);
  EXPECT_NEAR(changedAt[2] - changedAt[1], 24, 1);
  EXPECT_GT(Level(), 0.1);

  // Queued onto an idle channel: the second clip first, then around.
  manager->StopMusic(false);
  manager->PlayMusics({a, b}, true);
  Step();
  EXPECT_EQ(manager->CurrentMusic(), b);
  Step(20);
  EXPECT_EQ(manager->CurrentMusic(), a);

  // Paused, the playlist holds; resumed, the same clip goes on from where it was.
  Step(5);
  manager->PauseMusic();
  Step();  // ramped down and held
  const double at = Music()->GetTime();
  Step(60);
  EXPECT_EQ(manager->CurrentMusic(), a);
  EXPECT_DOUBLE_EQ(Music()->GetTime(), at);
  EXPECT_LT(Level(), 1e-6);
  manager->UnPauseMusic();
  Step(3);
  EXPECT_EQ(manager->CurrentMusic(), a);
  EXPECT_NEAR(Music()->GetTime(), at + 3 * FRAME, 0.02);
}

TEST_F(AudioManagerTest, AFadeInRisesSteadilyTowardItsVolumeAndAFadedStopFallsToSilenceThenStops) {
  auto pad = Tone("pad", 10.0, 360.0);
  manager->PlaySound(pad, 1.0f, false);
  Step(10);
  const double full = Level();
  manager->StopSound(false);
  Step(2);

  manager->PlaySound(pad, 0.5f, true);
  const auto rising = Levels(180);  // 3 s
  EXPECT_LT(rising.front(), 0.02 * full);
  for (std::size_t i = 1; i < rising.size(); ++i) EXPECT_GE(rising[i], rising[i - 1] - 1e-4) << "frame " << i;
  // 95 % of the way after 3 s, as the exponential approach promises: 0.5 × (1 - (59/60)^180).
  EXPECT_NEAR(rising.back() / full, 0.5 * (1.0 - std::pow(59.0 / 60.0, 180.0)), 0.01);

  manager->StopSound(pad, true);
  ASSERT_EQ(manager->SoundSourceCount(), 1u);
  manager->PlaySound(tick, 1.0f, false);  // the fading source is still busy: a second one
  EXPECT_EQ(manager->SoundSourceCount(), 2u);
  std::vector<double> falling;
  int framesToSilence = 0;
  for (int i = 0; i < 400 && framesToSilence == 0; ++i) {
    Step();
    if (i > 10) falling.push_back(Level());  // past the tick
    if (i > 10 && falling.back() == 0.0) framesToSilence = i + 1;
  }
  for (std::size_t i = 1; i < falling.size(); ++i) EXPECT_LE(falling[i], falling[i - 1] + 1e-4) << "frame " << i;
  // From 0.95 × 0.5 to 0.01: ln(47.5) ≈ 3.9 s at 60 frames per second.
  EXPECT_NEAR(framesToSilence, 232, 6);
  manager->PlaySound(tick, 1.0f, false);
  EXPECT_EQ(manager->SoundSourceCount(), 2u) << "the stopped source is free again";
}

TEST_F(AudioManagerTest, AStopWithoutAFadeEndsTheSoundAtOnceWithoutAJump) {
  auto pad = Tone("pad", 5.0, 480.0);
  manager->PlaySound(pad, 1.0f, false);
  Step(10);
  const std::int64_t from = Now();
  manager->StopSound(false);
  Step(10);
  float step = 0.0f;
  for (std::int64_t i = 1; i < Now(); ++i)
    step =
        std::max(step, std::abs(Out()[static_cast<std::size_t>(2 * i)] - Out()[static_cast<std::size_t>(2 * i - 2)]));
  EXPECT_LT(step, 0.5f * 2.0f * 3.1416f * 480.0f / RATE);
  double tail = 0.0;
  for (std::int64_t i = from + 3 * engine::LoopbackAudioDevice::SLICE_FRAMES; i < Now(); ++i)
    tail = std::max(tail, static_cast<double>(std::abs(Out()[static_cast<std::size_t>(2 * i)])));
  EXPECT_EQ(tail, 0.0);
  // Stopping a clip that does not play changes nothing.
  manager->PlaySound(pad, 1.0f, false);
  manager->StopSound(tick, true);
  Step(30);
  EXPECT_GT(Level(), 0.1);
}

TEST_F(AudioManagerTest, APoolGrowsOnlyWhenEverySourceIsBusyAndReusesFreeOnes) {
  manager->PlaySound(shot, 1.0f, false);
  manager->PlaySound(shot, 1.0f, false);
  EXPECT_EQ(manager->SoundSourceCount(), 2u);  // the same frame: two sources
  Step(3);
  manager->PlaySound("tick", 1.0f, false);
  EXPECT_EQ(manager->SoundSourceCount(), 3u);
  manager->PlaySound("no such clip", 1.0f, false);
  EXPECT_EQ(manager->SoundSourceCount(), 3u);
  Step(30);  // all ended
  for (int i = 0; i < 3; ++i) manager->PlaySound(tick, 1.0f, false);
  EXPECT_EQ(manager->SoundSourceCount(), 3u);

  manager->PlayAmbient(shot, 1.0f, false);
  Step(60);  // ambience loops: still busy long after the clip's length
  manager->PlayAmbient("shot", 1.0f, false);
  EXPECT_EQ(manager->AmbientSourceCount(), 2u);
  manager->StopAmbient(false);
  Step(2);
  manager->PlayAmbient(shot, 1.0f, false);
  EXPECT_EQ(manager->AmbientSourceCount(), 2u);
}

TEST_F(AudioManagerTest, SettingsMuteMusicAndSoundApartAndSurviveARestart) {
  auto song = Tone("song", 30.0, 240.0);
  Install({}, {song});
  Step(5);
  const double musicLevel = Level();
  ASSERT_GT(musicLevel, 0.1);

  manager->SetMusicOn(false);
  Step(2);
  EXPECT_EQ(Level(), 0.0);
  EXPECT_TRUE(manager->IsPlayingMusic());  // muted, not stopped
  manager->PlayAmbient(tick, 1.0f, false);
  Step(2);
  EXPECT_GT(Level(), 0.1);  // sound is still on

  Settings().SetSoundOn(false);
  Step(2);
  EXPECT_EQ(Level(), 0.0);
  manager->PlaySound(shot, 1.0f, false);  // a source made while sound is off starts muted
  Step(2);
  EXPECT_EQ(Level(), 0.0);
  EXPECT_TRUE(engine::Prefs::Flush());

  // A restart reads what reached lasting storage.
  Install(_store->FlushedEntries(), {song});
  EXPECT_FALSE(manager->IsMusicOn());
  EXPECT_FALSE(manager->IsSoundOn());
  manager->PlaySound(shot, 1.0f, false);
  manager->PlayAmbient(tick, 1.0f, false);
  Step(3);
  EXPECT_EQ(Level(), 0.0);
  manager->SetSoundOn(true);  // both pools unmute; music stays off
  Step(2);
  EXPECT_GT(Level(), 0.1);
  manager->StopSound(false);
  manager->StopAmbient(false);
  Step(2);
  EXPECT_EQ(Level(), 0.0);
  manager->SetMusicOn(true);
  Step(2);
  EXPECT_NEAR(Level(), musicLevel, 0.02 * musicLevel);
}

TEST_F(AudioManagerTest, MusicPlayedAfterAFadedStopComesBackAtTheMusicsVolume) {
  auto song = Tone("song", 30.0, 240.0);
  Install({}, {song});
  manager->ChangeMusicVolume(0.6f);
  Step(400);  // the volume has followed
  const double level = Level();
  manager->StopMusic(true);
  Step(400);
  ASSERT_FALSE(Music()->IsPlaying());
  EXPECT_EQ(Level(), 0.0);
  manager->PlayMusic(song, false);
  EXPECT_FLOAT_EQ(manager->MusicSource()->GetTargetVolume(), 0.6f);
  Step(3);
  EXPECT_NEAR(Level(), level, 0.02 * level);
  manager->StopMusic(false);  // and without a fade, the same
  manager->PlayMusic("song", false);
  Step(3);
  EXPECT_NEAR(Level(), level, 0.02 * level);
}

// The longest run of exact zeros in the left channel of [from, to).
std::int64_t LongestSilence(const std::vector<float>& stereo, std::int64_t from, std::int64_t to) {
  std::int64_t longest = 0, run = 0;
  for (std::int64_t i = from; i < to; ++i) {
    run = stereo[static_cast<std::size_t>(2 * i)] == 0.0f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Music streamed one way or the other.
class AudioManagerStreamTest : public AudioManagerTest, public ::testing::WithParamInterface<engine::EStreamPath> {};
INSTANTIATE_TEST_SUITE_P(BothPaths, AudioManagerStreamTest,
                         ::testing::Values(engine::EStreamPath::Mapped, engine::EStreamPath::Queued),
                         [](const auto& param) { return std::string(engine::PathName(param.param)); });

TEST_P(AudioManagerStreamTest, StreamedMusicGoesOnIntoTheNextClipWithoutAGapOrAStep) {
  // Whole cycles in each file: each ends where the next begins, so any step at a join is the mixer's.
  // Neither lasts a whole number of frames, so the joins fall inside a frame's sound.
  audiotest::TempDir dir;
  std::vector<std::shared_ptr<engine::AudioClip>> music;
  for (auto [name, hz] : {std::pair{"A", 300.0}, std::pair{"B", 450.0}}) {
    std::vector<float> s(static_cast<std::size_t>(RATE / hz) * static_cast<std::size_t>(2 * hz + 1));
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / RATE));
    std::string error;
    const auto file = dir.Path() / (std::string(name) + ".wav");
    ASSERT_TRUE(engine::AudioFileWriter::WriteAll(file, engine::EAudioFileFormat::WavFloat, 1, RATE, s, error))
        << error;
    music.push_back(engine::AudioClip::Load(file, engine::EAudioClipLoadType::Streaming));
  }
  Install({}, music, GetParam());
  if (dynamic_cast<engine::OpenAlAudioDevice&>(engine::Audio::Device()).StreamPath() != GetParam())
    GTEST_SKIP() << "this mixer has no mapped buffers";
  std::vector<std::string> order{"A"};
  std::vector<int> changedAt;
  for (int frame = 1; frame <= 400; ++frame) {
    Step();
    if (manager->CurrentMusic()->Name() != order.back()) {
      order.push_back(manager->CurrentMusic()->Name());
      changedAt.push_back(frame);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "A", "B"}));
  ASSERT_EQ(changedAt.size(), 3u);
  // Each change comes in the frame after the one whose sound went into the next clip.
  std::int64_t join = 0;
  for (std::size_t i = 0; i < changedAt.size(); ++i) {
    join += music[i % 2]->Samples();
    EXPECT_NEAR(changedAt[i], static_cast<double>(join) / BLOCK + 1.5, 1.0);
  }
  EXPECT_EQ(Music()->GetClip()->Name(), "B");
  const double played = static_cast<double>(2 * music[0]->Samples() + music[1]->Samples()) / RATE;
  EXPECT_NEAR(Music()->GetTime(), 400 * FRAME - played, 0.02);
  // Past the start of the mix: no silence longer than a zero crossing, no step above the sine's own.
  const float natural = 0.5f * 2.0f * 3.1416f * 450.0f / RATE;
  const std::int64_t from = 2000, to = Now();
  EXPECT_LE(LongestSilence(Out(), from, to), 1);
  EXPECT_LT(audiotest::LargestStep(Out(), from, to), natural * 1.05f);
  const double level = audiotest::Rms(Out(), from, from + 1470);
  ASSERT_GT(level, 0.1);
  for (std::int64_t w = from; w + 1470 < to; w += 1470)
    EXPECT_NEAR(audiotest::Rms(Out(), w, w + 1470), level, 0.01 * level) << "at frame " << w;

  // A clip queued onto the playlist while it plays is the one that follows.
  manager->PlayMusic(music[1], false);
  manager->PlayMusics({music[0]}, true);
  Step(130);
  EXPECT_EQ(manager->CurrentMusic(), music[0]);
  EXPECT_LE(LongestSilence(Out(), Now() - 60 * BLOCK, Now()), 1);
}
