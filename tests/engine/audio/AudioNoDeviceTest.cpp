// Runs alone: OpenAL is told to use an output driver that does not exist, as on a machine without
// sound, before anything opens it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace {

const int NO_DRIVERS = setenv("ALSOFT_DRIVERS", "no-such-driver", 1);

TEST(AudioNoDeviceTest, WithoutAnOutputDeviceTheNullBackEndKeepsTimeAndSaysSoOnce) {
  ASSERT_EQ(NO_DRIVERS, 0);
  engine::LogCapture log;
  for (int run = 0; run < 2; ++run) {
    engine::World world;
    engine::AudioSettings s;
    s.mode = engine::EAudioMode::Device;
    EXPECT_TRUE(engine::Audio::Start(s));
    EXPECT_EQ(engine::Audio::Mode(), engine::EAudioMode::Null);
    engine::SceneManager::CreateScene("Main");
    auto* source = engine::SceneObject::Create("Source")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Create("tone", 1, 44100, std::vector<float>(22050, 0.25f)));
    source->Play();
    engine::PlayerLoop::StepFrames(15, 1.0f / 60.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetTime(), 0.25, 1e-3);
    engine::PlayerLoop::StepFrames(16, 1.0f / 60.0f);
    EXPECT_FALSE(source->IsPlaying());  // the half-second clip has ended
  }
  EXPECT_EQ(log.Count(engine::ELogLevel::Warning) + log.Count(engine::ELogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Warning, "plays on silently"));
}

}  // namespace
