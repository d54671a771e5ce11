// Sources over the loopback mixer: every check is on the samples it rendered.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamer.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using namespace audiotest;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  explicit AudioSourceTest(EStreamPath path = EStreamPath::Mapped) {
    AudioSettings s;
    s.mode = EAudioMode::Loopback;
    s.capture = true;
    s.streamPath = path;
    EXPECT_TRUE(Audio::Start(s));
    SceneManager::CreateScene("Main");
  }
  ~AudioSourceTest() override { Audio::Shutdown(); }

  // Play-on-awake is switched off so that sound begins at the test's own Play() call, which lets
  // positions taken from Now() mark the start.
  AudioSource* Source(std::shared_ptr<AudioClip> clip, float volume = 1.0f) {
    auto* s = SceneObject::Create("Source")->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(std::move(clip));
    s->SetVolume(volume);
    return s;
  }
  const std::vector<float>& Out() const { return Audio::Loopback()->Captured(); }
  // The length of the capture serves as the clock. A step of 1/60 s adds about 735 frames, so a
  // range between two Now() values covers just what was mixed between them.
  std::int64_t Now() const { return Frames(Out()); }
  static void Step(int frames = 1) { PlayerLoop::StepFrames(frames, FRAME); }

  World _world;
};

TEST_F(AudioSourceTest, ThePlayedLevelIsTheVolumeTimesTheClipsLevelAndMuteIsSilence) {
  auto clip = SineClip("tone", 2.0);
  struct Case {
    float volume;
    bool mute;
  };
  // The full-volume case has to come first: it sets the reference level that the later cases are
  // divided by.
  const Case cases[] = {{1.0f, false}, {0.5f, false}, {0.2f, false}, {1.0f, true}};
  double full = 0.0;
  for (const Case& c : cases) {
    AudioSource* s = Source(clip, c.volume);
    s->SetMute(c.mute);
    s->Play();
    const std::int64_t from = Now() + 2000;  // past the start of the mix
    Step(20);
    const double rms = Rms(Out(), from, Now());
    if (c.volume == 1.0f && !c.mute) full = rms;
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << (c.mute ? " muted" : ""));
    if (c.mute) {
      EXPECT_EQ(Peak(Out(), from, Now()), 0.0f);
      EXPECT_TRUE(s->IsPlaying());  // muted sound goes on, unheard
    } else {
      // Also keeps the division below from running on a silent reference. For volume 0.2 the ratio
      // must then lie between 0.195 and 0.205.
      EXPECT_GT(full, 0.1);
      EXPECT_NEAR(rms / full, c.volume, 0.005);
    }
    s->Stop();
    // Lets the stopped source fade out, so its tail does not leak into the next case's
    // measurement.
    Step(2);
  }
}

TEST_F(AudioSourceTest, UnmutingAndChangingTheVolumeWhilePlayingRampWithoutAJump) {
  AudioSource* s = Source(SineClip("tone", 3.0, 440.0, 0.8f));
  s->SetMute(true);
  s->Play();
  Step(5);
  s->SetMute(false);
  Step(5);
  s->SetVolume(0.1f);
  Step(5);
  s->SetVolume(1.0f);
  Step(5);
  // A sine's steepest change per sample is amplitude times 2*pi*hz/RATE, here about 0.05. A gain
  // change applied at once near a crest could move the output by several times that.
  const float natural = 0.8f * 2.0f * 3.14159f * 440.0f / RATE;  // the sine's own largest step
  EXPECT_LT(LargestStep(Out(), 0, Now()), natural);
  EXPECT_GT(Peak(Out(), Now() - 2000, Now()), 0.3f);
}

TEST_F(AudioSourceTest, StopAndPauseRampDownWithinMillisecondsAndNeverJump) {
  auto clip = SineClip("tone", 3.0, 440.0, 0.8f);
  const float natural = 0.8f * 2.0f * 3.14159f * 440.0f / RATE;
  // About 0.055: the sine's own slope plus a tenth for the extra slope that a ramp adds.
  const float threshold = natural * 1.1f;

  AudioSource* s = Source(clip);
  s->Play();
  Step(10);
  // 735 frames hold more than seven cycles of 440 Hz, so the window is sure to contain crests.
  ASSERT_GT(Peak(Out(), Now() - 735, Now()), 0.3f);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying());  // a paused source reports not playing
  // The fade has to finish before the position and the silence are sampled, otherwise the exact
  // comparisons below would catch its tail.
  Step(3);
  const std::int64_t pausedAt = Now();
  const double heldTime = s->GetTime();
  Step(10);
  EXPECT_EQ(Peak(Out(), pausedAt, Now()), 0.0f);
  EXPECT_DOUBLE_EQ(s->GetTime(), heldTime);
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  Step(10);
  EXPECT_GT(Peak(Out(), Now() - 735, Now()), 0.3f);
  EXPECT_NEAR(s->GetTime(), heldTime + 10 * FRAME, 0.02);  // it went on from where it was

  const std::int64_t stopFrom = Now();
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  Step(1);
  // Silent within a few milliseconds (the ramp, then the stop at the next slice).
  const std::int64_t quietAfter = stopFrom + 3 * LoopbackAudioDevice::SLICE_FRAMES;
  EXPECT_EQ(Peak(Out(), quietAfter, Now()), 0.0f);
  Step(5);
  // Checked from frame 0, so one call covers the start, pause, resume and stop.
  EXPECT_LT(LargestStep(Out(), 0, Now()), threshold);
  EXPECT_EQ(Audio::Device().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, AClipEndsUnlessItLoopsAndPitchChangesItsPace) {
  auto clip = SineClip("blip", 0.2);
  AudioSource* once = Source(clip);
  AudioSource* looped = Source(clip);
  looped->SetLoop(true);
  AudioSource* fast = Source(SineClip("long", 1.0));
  fast->SetPitch(2.0f);
  once->Play();
  looped->Play();
  fast->Play();
  Step(6);  // 0.1 s
  EXPECT_TRUE(once->IsPlaying());
  // GetTime() is a position in the clip, not elapsed time: 0.1 s at pitch 2 is 0.2 s of clip.
  EXPECT_NEAR(fast->GetTime(), 0.2, 0.01);
  Step(12);  // 0.3 s
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(looped->IsPlaying());
  // The position wraps at the loop: after 0.3 s a 0.2 s clip stands near 0.1.
  EXPECT_LT(looped->GetTime(), 0.2);
  Step(18);  // 0.6 s: the 1 s clip at twice its pace has ended
  EXPECT_FALSE(fast->IsPlaying());
  EXPECT_TRUE(looped->IsPlaying());
}

TEST_F(AudioSourceTest, TheGlobalPauseAndTheBackgroundHoldEverySourceAndTheGlobalVolumeScalesAll) {
  AudioSource* a = Source(SineClip("a", 5.0));
  AudioSource* b = Source(SineClip("b", 5.0, 660.0));
  a->Play();
  b->Play();
  Step(10);
  b->Pause();  // paused by its owner: stays paused through everything below
  Step(2);
  // Only a is heard here: b was paused two steps, about 1470 frames, earlier, and the window takes
  // the last 1000.
  const double level = Rms(Out(), Now() - 1000, Now());
  ASSERT_GT(level, 0.05);

  struct Hold {
    const char* what;
    void (*on)();
    void (*off)();
  };
  const Hold holds[] = {
      {"global pause", [] { AudioListener::SetPause(true); }, [] { AudioListener::SetPause(false); }},
      {"background", [] { Application::SetPaused(true); }, [] { Application::SetPaused(false); }},
  };
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.what);
    h.on();
    Step(2);
    const std::int64_t from = Now();
    const double t = a->GetTime();
    Step(10);
    EXPECT_EQ(Peak(Out(), from, Now()), 0.0f);
    // Unlike a source's own Pause(), these holds leave IsPlaying() true while the position stands
    // still.
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_DOUBLE_EQ(a->GetTime(), t);
    h.off();
    Step(3);
    EXPECT_NEAR(Rms(Out(), Now() - 1000, Now()), level, 0.02 * level);
    // Lifting the hold must not resume a source that was paused individually.
    EXPECT_FALSE(b->IsPlaying());
  }

  AudioListener::SetVolume(0.5f);
  Step(2);
  EXPECT_NEAR(Rms(Out(), Now() - 1000, Now()), 0.5 * level, 0.02 * level);
  AudioListener::SetVolume(1.0f);
}

TEST_F(AudioSourceTest, DisablingASourceStopsItAndPlayOnAwakePlaysWhenEnabled) {
  auto* o = SceneObject::Create("Awake");
  // Inactive before the component is added, so play-on-awake waits until the clip is set and
  // SetActive(true) enables the source.
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(SineClip("tone", 2.0));
  EXPECT_FALSE(s->IsPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->IsPlaying());
  Step(5);
  o->SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  Step(2);
  EXPECT_EQ(Audio::Device().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, TwoWorldsMixApartAndNeverHearEachOther) {
  AudioSource* here = Source(SineClip("here", 2.0));
  here->Play();
  {
    World other;  // current while it lives
    AudioSettings s;
    s.mode = EAudioMode::Loopback;
    s.capture = true;
    ASSERT_TRUE(Audio::Start(s));
    // Each world is stepped in turn: the first renders its tone, then the second must capture pure
    // silence.
    _world.MakeCurrent();
    Step(10);
    other.MakeCurrent();
    Step(10);
    // The huge end is clamped by Peak() to the length of the capture, so everything is checked.
    EXPECT_EQ(Peak(Audio::Loopback()->Captured(), 0, 1 << 30), 0.0f);
    EXPECT_EQ(Audio::Device().ActiveVoices(), 0);
    // Out(), Now() and the fixture's shutdown go through the current world, so the first one is
    // restored before the other is destroyed.
    _world.MakeCurrent();
  }
  EXPECT_GT(Rms(Out(), Now() - 2000, Now()), 0.1);
  EXPECT_TRUE(here->IsPlaying());
}

}  // namespace

namespace {

std::string ParamName(const testing::TestParamInfo<EStreamPath>& info) { return PathName(info.param); }

// The loopback mixer streaming one way or the other.
class AudioStreamTest : public AudioSourceTest, public ::testing::WithParamInterface<EStreamPath> {
 protected:
  AudioStreamTest() : AudioSourceTest(GetParam()) {}
  void SetUp() override {
    const auto* device = dynamic_cast<const OpenAlAudioDevice*>(&Audio::Device());
    ASSERT_NE(device, nullptr);
    if (device->StreamPath() != GetParam()) GTEST_SKIP() << "this mixer has no mapped buffers";
  }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, AudioStreamTest, ::testing::Values(EStreamPath::Mapped, EStreamPath::Queued),
                         ParamName);

// Streamed clips of `seconds` written to WAV files in `dir`: mono at 300 Hz, stereo at 450 Hz.
std::vector<std::shared_ptr<AudioClip>> StreamedClips(const TempDir& dir, double seconds) {
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (int channels : {1, 2}) {
    std::string error;
    const auto file = dir.Path() / ("stream" + std::to_string(channels) + ".wav");
    EXPECT_TRUE(AudioFileWriter::WriteAll(file, EAudioFileFormat::WavFloat, channels, RATE,
                                          Sine(seconds, 150.0 * (channels + 1), 0.5f, channels), error))
        << error;
    clips.push_back(AudioClip::Load(file, EAudioClipLoadType::Streaming));
  }
  return clips;
}

}  // namespace

TEST_P(AudioStreamTest, AStreamedClipPlaysItsFileInChunksAndLoopsWithoutAGap) {
  TempDir dir;
  std::string error;
  // 600 whole cycles in 2 s: the file joins its end to its start.
  ASSERT_TRUE(AudioFileWriter::WriteAll(dir.Path() / "loop.wav", EAudioFileFormat::WavFloat, 1, RATE,
                                        Sine(2.0, 300.0, 0.5f), error))
      << error;
  auto clip = AudioClip::Load(dir.Path() / "loop.wav", EAudioClipLoadType::Streaming);
  ASSERT_TRUE(clip->IsStreamed());
  EXPECT_NEAR(clip->Length(), 2.0, 1e-9);

  AudioSource* looped = Source(clip);
  looped->SetLoop(true);
  AudioSource* once = Source(clip);
  const std::int64_t start = Now();
  looped->Play();
  Step(150);  // 2.5 s: once through the loop point
  const std::int64_t together = Now();
  once->Play();
  Step(30);  // 3 s
  EXPECT_NEAR(looped->GetTime(), 1.0, 0.03);
  EXPECT_NEAR(once->GetTime(), 0.5, 0.03);
  Step(100);  // 4.67 s: the one that does not loop has ended, the other goes on
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(looped->IsPlaying());
  // A steady level in every window, across chunk boundaries and through the loop point at 2 s; the
  // two together while both play (the same samples, in step or not).
  const double level = Rms(Out(), start + 2000, start + 20000);
  EXPECT_GT(level, 0.1);
  for (std::int64_t w = start + 2000; w + 1024 < together; w += 1024)
    EXPECT_NEAR(Rms(Out(), w, w + 1024), level, 0.01 * level);
  const std::int64_t alone = start + static_cast<std::int64_t>(4.55 * RATE);
  for (std::int64_t w = alone; w + 1024 < Now(); w += 1024) EXPECT_NEAR(Rms(Out(), w, w + 1024), level, 0.01 * level);
  EXPECT_LT(LargestStep(Out(), start + 2000, together), 0.5f * 2.0f * 3.1416f * 300.0f / RATE);
}

// Whatever the frame thread does to a stream, the audio thread may be decoding it at that moment:
// the sanitizer builds run this too.
TEST_P(AudioStreamTest, AStreamStoppedReplacedSoughtOrDestroyedWhileTheAudioThreadDecodesEndsCleanly) {
  TempDir dir;
  auto clips = StreamedClips(dir, 3.0);
  enum class EWhat { Stop, Replace, Seek, Destroy, DropClip, NextThenStop };
  const EWhat whats[] = {EWhat::Stop,    EWhat::Replace,  EWhat::Seek,
                         EWhat::Destroy, EWhat::DropClip, EWhat::NextThenStop};
  for (int round = 0; round < 4; ++round) {
    for (EWhat what : whats) {
      SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(what) << " round " << round);
      auto clip = clips[static_cast<std::size_t>(round % 2)];
      AudioSource* s = Source(clip);
      s->Play();
      Step(round);  // at once, or while it plays
      switch (what) {
        case EWhat::Stop:
          s->Stop();
          break;
        case EWhat::Replace:
          s->SetClip(clips[static_cast<std::size_t>((round + 1) % 2)]);
          s->Play();
          break;
        case EWhat::Seek:
          s->SetTime(2.5);
          break;
        case EWhat::Destroy:
          Lifecycle::DestroyImmediate(s->GetSceneObject());
          s = nullptr;
          break;
        case EWhat::DropClip:
          clip.reset();
          s->SetClip(nullptr);
          s->Stop();
          break;
        case EWhat::NextThenStop:
          EXPECT_TRUE(s->SetNextClip(clips[1]));
          Step(1);
          s->Stop();
          break;
      }
      Step(2);
      if (s && s->IsPlaying()) {
        EXPECT_GT(Peak(Out(), Now() - 735, Now()), 0.1f);
        s->Stop();
        Step(2);
      }
      EXPECT_EQ(Audio::Device().ActiveVoices(), 0);
      if (s) Lifecycle::DestroyImmediate(s->GetSceneObject());
    }
  }
  // The audio thread still serves: a stream plays to its end and stops.
  AudioSource* last = Source(clips[0]);
  last->Play();
  Step(30);
  EXPECT_GT(Rms(Out(), Now() - 1000, Now()), 0.1);
  EXPECT_NEAR(last->GetTime(), 0.5, 0.03);
  Step(160);
  EXPECT_FALSE(last->IsPlaying());
}

TEST_P(AudioStreamTest, AStreamMovesOnToItsNextClipAsItsOwnAndMoreStreamsThanTheThreadServesAreRefused) {
  TempDir dir;
  auto clips = StreamedClips(dir, 1.0);
  AudioSource* s = Source(clips[0]);
  s->Play();
  EXPECT_FALSE(s->SetNextClip(SineClip("in memory", 1.0)));  // a clip in memory cannot follow a stream
  EXPECT_TRUE(s->SetNextClip(clips[1]));                     // stereo after mono: taken down to the stream's channels
  Step(45);
  EXPECT_EQ(s->GetClip(), clips[0]);
  Step(30);  // 1.25 s
  EXPECT_EQ(s->GetClip(), clips[1]);
  EXPECT_EQ(s->ClipChanges(), 1u);
  EXPECT_NEAR(s->GetTime(), 0.25, 0.03);
  EXPECT_GT(Rms(Out(), Now() - 1000, Now()), 0.1);
  Step(60);
  EXPECT_FALSE(s->IsPlaying());

  std::vector<AudioSource*> many;
  for (int i = 0; i <= AudioStreamer::MAX_STREAMS; ++i) {
    many.push_back(Source(clips[0]));
    many.back()->Play();
  }
  Step(2);
  int playing = 0;
  for (AudioSource* m : many) playing += m->IsPlaying() ? 1 : 0;
  EXPECT_EQ(playing, AudioStreamer::MAX_STREAMS);
}

class AudioStreamWorldTest : public ::testing::TestWithParam<EStreamPath> {};
INSTANTIATE_TEST_SUITE_P(BothPaths, AudioStreamWorldTest, ::testing::Values(EStreamPath::Mapped, EStreamPath::Queued),
                         ParamName);

TEST_P(AudioStreamWorldTest, AWorldDroppedWithMusicPlayingEndsItsAudioThreadFirst) {
  TempDir dir;
  for (int round = 0; round < 3; ++round) {
    World world;
    AudioSettings settings;
    settings.mode = EAudioMode::Loopback;
    settings.streamPath = GetParam();
    ASSERT_TRUE(Audio::Start(settings));
    if (dynamic_cast<OpenAlAudioDevice&>(Audio::Device()).StreamPath() != GetParam())
      GTEST_SKIP() << "this mixer has no mapped buffers";
    SceneManager::CreateScene("Main");
    auto clips = StreamedClips(dir, 2.0);
    auto* s = SceneObject::Create("Music")->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(clips[0]);
    s->Play();
    s->SetNextClip(clips[1]);
    PlayerLoop::StepFrames(round * 40 + 1, FRAME);
    EXPECT_TRUE(s->IsPlaying());
  }  // no Shutdown: the world goes with its sources, its device and the device's audio thread
}

TEST_F(AudioSourceTest, TheGamesLoudestSoundsTogetherStayBelowFullScale) {
  // A last shot into the applause, over the music: gunshots at several points of the applause's swell.
  auto shot = AudioClip::Load("audio/gunshot.ogg");
  auto applause = AudioClip::Load("audio/applause.ogg");
  auto music = AudioClip::Load("audio/music_gallop.ogg");
  ASSERT_TRUE(shot->IsValid() && applause->IsValid() && music->IsValid());
  // The shot rises over its first millisecond and a half instead of jumping in one sample.
  float onset = 0.0f;
  for (std::size_t i = 0; i < 8; ++i) onset = std::max(onset, std::abs(shot->Data()[i]));
  EXPECT_LT(onset, 0.1f);
  AudioSource* m = Source(music, 1.0f);
  AudioSource* a = Source(applause);
  std::vector<AudioSource*> shots;
  for (int i = 0; i < 3; ++i) shots.push_back(Source(shot));
  m->Play();
  a->Play();
  for (int i = 0; i < 12; ++i) {
    shots[static_cast<std::size_t>(i % 3)]->Play();
    Step(7);
  }
  const float peak = Peak(Out(), 0, Now());
  EXPECT_GT(peak, 0.3f);
  EXPECT_LT(peak, 0.9f) << "peak " << peak;
}
