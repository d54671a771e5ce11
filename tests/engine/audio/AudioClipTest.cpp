/*
 * Checks how audio clips are read: directly from a path, through the asset cache, and as a field
 * of a component. The direct tests write their own sound files into a temporary directory, so the
 * samples, length and channels to expect are known exactly. Unreadable files must cost one logged
 * error and nothing more: a direct load still gives a clip object, though not a valid one, while a
 * component's field is left empty. The playback test runs on the loopback device, whose captured
 * output shows that other sound went on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using namespace audiotest;

namespace {

// The same stereo sine is written in each format, loaded fully decoded and compared sample by
// sample; only the largest difference is held against the format's tolerance.
TEST(AudioClipTest, ReadsWavOggAndFlacWithTheirShape) {
  TempDir dir;
  const auto stereo = Sine(1.5, 220.0, 0.5f, 2);
  struct Case {
    const char* file;
    EAudioFileFormat format;
    // Largest error allowed on one sample. Vorbis is lossy and gets 0.05; the other two must come
    // within 1/16384, about 0.00006.
    float tolerance;
  };
  const Case cases[] = {{"a.wav", EAudioFileFormat::Wav, 1.0f / 16384},
                        {"b.flac", EAudioFileFormat::Flac, 1.0f / 16384},
                        {"c.ogg", EAudioFileFormat::OggVorbis, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    ASSERT_TRUE(AudioFileWriter::WriteAll(dir.Path() / c.file, c.format, 2, RATE, stereo, error)) << error;
    auto clip = AudioClip::Load(dir.Path() / c.file, EAudioClipLoadType::Decompress);
    EXPECT_TRUE(clip->IsValid());
    EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), RATE);
    // Counted per channel: two channels do not double it, while Data() holds the samples of both.
    EXPECT_EQ(clip->Samples(), static_cast<std::int64_t>(1.5 * RATE));
    EXPECT_NEAR(clip->Length(), 1.5, 1e-9);
    ASSERT_EQ(clip->Data().size(), stereo.size());
    float worst = 0.0f;
    for (std::size_t i = 0; i < stereo.size(); ++i) worst = std::max(worst, std::abs(clip->Data()[i] - stereo[i]));
    EXPECT_LT(worst, c.tolerance);
  }
  // Long files stream unless asked otherwise.
  std::string error;
  // 9 s streams by default and the 1.5 s file from above does not, so the limit lies somewhere
  // between the two.
  ASSERT_TRUE(AudioFileWriter::WriteAll(dir.Path() / "long.ogg", EAudioFileFormat::OggVorbis, 1, RATE,
                                        Sine(9.0, 220.0, 0.3f), error));
  EXPECT_TRUE(AudioClip::Load(dir.Path() / "long.ogg")->IsStreamed());
  EXPECT_FALSE(AudioClip::Load(dir.Path() / "c.ogg")->IsStreamed());
}

// One good source loops throughout while a second is given each bad file in turn, loaded both
// ways. Looping matters: the good clip can then never end by itself, so its stopping would be the
// bad file's doing.
TEST(AudioClipTest, ABadFileLogsAnErrorNamingItAndGivesASilentClipWhilePlaybackGoesOn) {
  World world;
  AudioSettings settings;
  settings.mode = EAudioMode::Loopback;
  settings.capture = true;
  ASSERT_TRUE(Audio::Start(settings));
  SceneManager::CreateScene("Main");

  TempDir dir;
  std::string error;
  for (const char* f : {"whole.wav", "whole.flac", "whole.ogg"}) {
    const auto format = std::string(f).ends_with("wav")
                            ? EAudioFileFormat::Wav
                            : (std::string(f).ends_with("flac") ? EAudioFileFormat::Flac : EAudioFileFormat::OggVorbis);
    ASSERT_TRUE(AudioFileWriter::WriteAll(dir.Path() / f, format, 1, RATE, Sine(2.0, 440.0, 0.5f), error));
  }
  // Keeps the first half of the bytes, so the file still begins as its format should but ends too
  // early. The output stream is a temporary, closed at the end of its statement, so the file is
  // complete before anything loads it.
  auto cut = [&](const char* from, const char* to) {
    std::ifstream in(dir.Path() / from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir.Path() / to, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  };
  cut("whole.wav", "cut.wav");
  cut("whole.flac", "cut.flac");
  cut("whole.ogg", "cut.ogg");
  std::ofstream(dir.Path() / "empty.wav").close();
  std::ofstream(dir.Path() / "text.ogg") << "these are not the samples you are looking for\n";

  auto* playing = SceneObject::Create("Good")->AddComponent<AudioSource>();
  playing->SetClip(AudioClip::Load(dir.Path() / "whole.wav"));
  playing->SetLoop(true);
  playing->Play();
  auto* bad = SceneObject::Create("Bad")->AddComponent<AudioSource>();

  for (const char* name : {"missing.wav", "empty.wav", "cut.wav", "cut.flac", "cut.ogg", "text.ogg"}) {
    for (auto type : {EAudioClipLoadType::Decompress, EAudioClipLoadType::Streaming}) {
      SCOPED_TRACE(testing::Message() << name << (type == EAudioClipLoadType::Streaming ? " streamed" : " whole"));
      // A fresh capture for each load, so that the count of one error belongs to this file and
      // this load type alone.
      LogCapture log;
      auto clip = AudioClip::Load(dir.Path() / name, type);
      ASSERT_NE(clip, nullptr);
      EXPECT_FALSE(clip->IsValid());
      EXPECT_EQ(clip->Samples(), 0);
      EXPECT_EQ(log.Count(ELogLevel::Error), 1);
      EXPECT_TRUE(log.Contains(ELogLevel::Error, name));
      bad->SetClip(clip);
      bad->Play();
      EXPECT_FALSE(bad->IsPlaying());
      PlayerLoop::StepFrames(2, FRAME);
      EXPECT_TRUE(playing->IsPlaying());
    }
  }
  const auto& out = Audio::Loopback()->Captured();
  // Six names in two load types at 2 frames each make 24 frames of output; the tail is still loud
  // only if the good source was being mixed up to the end.
  EXPECT_GT(Rms(out, Frames(out) - 5000, Frames(out)), 0.1);
  Audio::Shutdown();
}

}  // namespace

namespace {

// A bare name is resolved to its path under audio with the .ogg ending. Loading by that full path
// must give the same object, not an equal copy.
TEST(AudioClipTest, AssetReferencesLoadClipsThroughTheCache) {
  engine::RegisterAudioTypes();
  auto ref = engine::AssetRef<engine::AudioClip>::Load("gunshot");
  EXPECT_EQ(ref.Path(), "audio/gunshot.ogg");
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->IsValid());
  EXPECT_EQ(ref->Channels(), 1);
  EXPECT_NEAR(ref->Length(), 1.2, 1e-3);
  EXPECT_EQ(engine::AssetRef<engine::AudioClip>::Load("audio/gunshot.ogg").Get(), ref.Get());
}

// A clip field whose file cannot be read stays empty, with one error naming the file, the
// component and the field; saving the scene again keeps the path.
TEST(AudioClipTest, AClipFieldThatCannotBeReadStaysEmptyWithOneErrorNamingIt) {
  World world;
  RegisterAudioTypes();
  SceneManager::CreateScene("Sounds");
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "audio");
  std::ofstream(dir.Path() / "audio" / "text.ogg") << "these are not the samples you are looking for\n";
  // Clip paths are looked up under this root, so the audio directory made above stands in for the
  // game's own until the root is reset at the end.
  Assets::SetRoot(dir.Path());
  for (const char* clip : {"audio/text.ogg", "audio/missing.ogg"}) {
    SCOPED_TRACE(clip);
    LogCapture log;
    auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    SceneFile::LoadFields(*source, {{"_clip", clip}});
    EXPECT_FALSE(source->GetClip());
    EXPECT_EQ(log.Count(ELogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, std::filesystem::path(clip).filename().string()));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "AudioSource on \"Speaker\", field \"_clip\""));
    // The path has to survive without a clip, or saving the scene would lose the reference.
    EXPECT_EQ(SceneFile::SaveFields(*source)["_clip"], clip);
  }
  Assets::SetRoot({});
}

}  // namespace
