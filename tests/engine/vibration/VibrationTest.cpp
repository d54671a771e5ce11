/*
 * Tests the desktop vibrator by attaching a virtual SDL controller whose rumble callback records
 * the strengths it receives. The pattern tests install an SdlControllerVibrator as the world's
 * device, because a pattern moves on only with that world's frames, then step frames of fixed
 * length and compare what each one rumbled. An empty entry means that no command reached the
 * controller in that frame, while an entry of 0 is a command to stop. A joystick already connected
 * to the machine would be found as well, so the controller tests skip when there is one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/vibration/SdlControllerVibrator.h"
#include "engine/vibration/Vibration.h"
#include "engine/vibration/testing/ScriptedVibrator.h"

using namespace engine;

namespace {

// A game controller that is not there: SDL's virtual controller, whose rumbles are recorded.
class VirtualController {
 public:
  struct Rumble {
    Uint16 low;
    Uint16 high;
  };

  // SDL keeps `this` as the callback's user data until the device is detached, so the object must
  // stay at its address.
  explicit VirtualController(bool canRumble) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test controller";
    desc.userdata = this;
    // Without a callback SDL reports a controller that cannot rumble, which is how the controller
    // without motors is made.
    if (canRumble) desc.Rumble = &VirtualController::Record;
    // A negative index means that attaching failed. Tests assert Attached() before they go on.
    _index = SDL_JoystickAttachVirtualEx(&desc);
    _id = SDL_JoystickGetDeviceInstanceID(_index);
  }
  // The device is detached while the subsystem is still up. SDL counts starts and stops, so this
  // stop only gives back the constructor's own start.
  ~VirtualController() {
    Unplug();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // A copy would detach the same device a second time, and SDL would still report rumbles to the
  // first object.
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  bool Attached() const { return _index >= 0; }
  void Unplug() {
    // Lets the destructor run after an explicit Unplug, or after a failed attach, without
    // detaching anything.
    if (_index < 0) return;
    // The device index may have moved; the instance id has not.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == _id) SDL_JoystickDetachVirtual(i);
    _index = -1;
  }
  const std::vector<Rumble>& Rumbles() const { return _rumbles; }
  // The strengths of the rumbles since the last take (both motors play the same one).
  std::vector<Uint16> TakeStrengths() {
    std::vector<Uint16> strengths;
    for (const Rumble& r : _rumbles) {
      EXPECT_EQ(r.low, r.high);
      strengths.push_back(r.low);
    }
    _rumbles.clear();
    return strengths;
  }

 private:
  static int SDLCALL Record(void* self, Uint16 low, Uint16 high) {
    static_cast<VirtualController*>(self)->_rumbles.push_back({low, high});
    // Zero tells SDL that the rumble succeeded.
    return 0;
  }

  int _index = -1;
  SDL_JoystickID _id = -1;
  std::vector<Rumble> _rumbles;
};

}  // namespace

TEST(VibrationTest, TheDesktopRumblesAConnectedControllerAndHasNoVibratorWithoutOne) {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Counted before any virtual controller is attached, so the number covers only what was there
  // beforehand.
  int present = SDL_NumJoysticks();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (present > 0) GTEST_SKIP() << "a real controller is connected";

  SdlControllerVibrator vibrator;
  EXPECT_FALSE(vibrator.HasVibrator());
  EXPECT_FALSE(vibrator.HasAmplitudeControl());
  EXPECT_FALSE(vibrator.Vibrate());
  EXPECT_FALSE(vibrator.PlayOneShot(20, 40));

  {
    // The end of this block unplugs the silent controller, leaving `pad` as the only one to be
    // found below.
    VirtualController silent(false);
    ASSERT_TRUE(silent.Attached()) << SDL_GetError();
    EXPECT_FALSE(vibrator.HasVibrator()) << "a controller without motors is no vibrator";
  }
  VirtualController pad(true);
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  EXPECT_TRUE(vibrator.HasVibrator()) << "found when plugged in after the first look";
  EXPECT_TRUE(vibrator.HasAmplitudeControl());
  EXPECT_TRUE(vibrator.Vibrate());
  ASSERT_EQ(pad.Rumbles().size(), 1u);
  EXPECT_EQ(pad.Rumbles()[0].low, SdlControllerVibrator::DEFAULT_STRENGTH);
  EXPECT_EQ(pad.Rumbles()[0].high, SdlControllerVibrator::DEFAULT_STRENGTH);

  pad.Unplug();
  EXPECT_FALSE(vibrator.HasVibrator());
  EXPECT_FALSE(vibrator.Vibrate());
}

namespace {

// The desktop's vibrator as a world's device, on a virtual controller, with frames of 10 ms.
class ControllerPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    int present = SDL_NumJoysticks();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (present > 0) GTEST_SKIP() << "a real controller is connected";
    // Reached only when SetUp was not skipped. The controller is built in place because it can be
    // neither copied nor moved.
    pad.emplace(true);
    ASSERT_TRUE(pad->Attached()) << SDL_GetError();
    auto device = std::make_unique<SdlControllerVibrator>();
    // Taken before ownership passes to Vibration. The tests use this pointer for calls that the
    // world's frames then carry on.
    vibrator = device.get();
    Vibration::SetDevice(std::move(device));
  }
  void TearDown() override { Vibration::SetDevice(nullptr); }

  // The strengths rumbled at each frame of 10 ms, the calling one first, for `frames` more frames.
  std::vector<std::vector<Uint16>> Frames(int frames) {
    std::vector<std::vector<Uint16>> strengths{pad->TakeStrengths()};
    for (int i = 0; i < frames; ++i) {
      PlayerLoop::Step(0.01f);
      strengths.push_back(pad->TakeStrengths());
    }
    return strengths;
  }

  // Declared first, so it exists when SetUp gives it a device and is destroyed after the
  // controller.
  World world;
  std::optional<VirtualController> pad;
  SdlControllerVibrator* vibrator = nullptr;
};

// An amplitude is widened to SDL's 16 bits by a factor of 257: 40 * 257 = 10280, and 255 * 257 =
// 65535, which is FULL.
constexpr Uint16 WEAK = 10280;  // 40 of 255
constexpr Uint16 FULL = 0xFFFF;
// Off and on in turn, in milliseconds: on from 0 to 20, 40 to 60 and 80 to 100.
constexpr std::array<std::int64_t, 6> TAPS{0, 20, 20, 20, 20, 20};
constexpr std::array<std::int32_t, 6> TAP_AMPLITUDES{0, 40, 0, 40, 0, 40};

}  // namespace

TEST_F(ControllerPatternTest, APatternRumblesEachSegmentAtItsAmplitudeAsTheFramesReachIt) {
  ASSERT_TRUE(vibrator->PlayWaveform(TAPS, TAP_AMPLITUDES, -1));
  using F = std::vector<Uint16>;
  // Entry i is the frame at i * 10 ms, so the taps start in entries 0, 4 and 8 and stop in entries
  // 2, 6 and 10.
  EXPECT_EQ(Frames(11), (std::vector<F>{{WEAK}, {}, {0}, {}, {WEAK}, {}, {0}, {}, {WEAK}, {}, {0}, {}}))
      << "three weak taps, then still";
  EXPECT_FALSE(vibrator->IsPlaying());

  // Without amplitudes the on segments play at the default strength; frames of 30 ms land in the
  // middle of segments and play what is left of them.
  ASSERT_TRUE(vibrator->PlayWaveform(std::array<std::int64_t, 3>{10, 40, 40}, {}, -1));
  std::vector<F> strengths{pad->TakeStrengths()};
  // The pattern is off until 10 ms, on until 50 and off until 90. The frame at 30 ms lands in the
  // on segment, the one at 60 sends the stop, and the one at 90 ends the pattern.
  for (int i = 0; i < 3; ++i) {
    PlayerLoop::Step(0.03f);
    strengths.push_back(pad->TakeStrengths());
  }
  EXPECT_EQ(strengths, (std::vector<F>{{}, {SdlControllerVibrator::DEFAULT_STRENGTH}, {0}, {}}))
      << "the motors were still already; the last off segment ends with the frame of 90 ms";
  EXPECT_FALSE(vibrator->IsPlaying());
}

TEST_F(ControllerPatternTest, ARepeatingPatternLoopsUntilAnotherVibrationOrCancelReplacesIt) {
  ASSERT_TRUE(
      vibrator->PlayWaveform(std::array<std::int64_t, 3>{0, 20, 10}, std::array<std::int32_t, 3>{0, 255, 0}, 1));
  using F = std::vector<Uint16>;
  // Repeating from segment 1 gives a loop of 30 ms, 20 on and 10 off, so full strength returns at
  // 0, 30 and 60 ms.
  EXPECT_EQ(Frames(6), (std::vector<F>{{FULL}, {}, {0}, {FULL}, {}, {0}, {FULL}}));
  EXPECT_TRUE(vibrator->IsPlaying());

  EXPECT_TRUE(vibrator->PlayOneShot(20, 40));
  EXPECT_FALSE(vibrator->IsPlaying()) << "the pulse replaces the pattern";
  EXPECT_EQ(Frames(4), (std::vector<F>{{WEAK}, {}, {}, {}, {}}));

  ASSERT_TRUE(vibrator->PlayWaveform(TAPS, TAP_AMPLITUDES, 0));
  vibrator->Cancel();
  EXPECT_FALSE(vibrator->IsPlaying());
  // The first tap leaves no entry because SDL passes a rumble on only when its strength changes,
  // and the pulse before it was already WEAK. Only the cancel's 0 is recorded.
  EXPECT_EQ(Frames(3), (std::vector<F>{{0}, {}, {}, {}})) << "the tap was cancelled at once";
}

TEST_F(ControllerPatternTest, ABrokenPatternOrPulseIsRefusedWithAnErrorAndThePlayingOneGoesOn) {
  ASSERT_TRUE(vibrator->PlayWaveform(TAPS, TAP_AMPLITUDES, 1));
  // Drops the first tap of the playing pattern. No frame is stepped after this, so anything
  // recorded at the end would have come from a refused call.
  pad->TakeStrengths();
  struct Case {
    const char* what;
    std::vector<std::int64_t> timings;
    std::vector<std::int32_t> amplitudes;
    std::int32_t repeat;
  };
  // The repeat is an index into the segments. With two segments 2 is past the end; in {0, 20, 0}
  // it is a real segment, but a loop from there would last 0 ms and never move on.
  const std::vector<Case> cases{
      {"no segments", {}, {}, -1},
      {"amplitudes of another length", {0, 20}, {0, 40, 0}, -1},
      {"a negative segment", {0, -20}, {}, -1},
      {"an amplitude above 255", {0, 20}, {0, 256}, -1},
      {"a repeat past the end", {0, 20}, {}, 2},
      {"no length at all", {0, 0}, {}, -1},
      {"a repeat of no length", {0, 20, 0}, {}, 2},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that the count of one belongs to that case alone.
    LogCapture log;
    EXPECT_FALSE(vibrator->PlayWaveform(c.timings, c.amplitudes, c.repeat)) << c.what;
    EXPECT_EQ(log.Count(ELogLevel::Error), 1) << c.what;
  }
  LogCapture log;
  EXPECT_FALSE(vibrator->PlayOneShot(0, 40));
  EXPECT_FALSE(vibrator->PlayOneShot(20, 0));
  EXPECT_FALSE(vibrator->PlayOneShot(20, 300));
  EXPECT_EQ(log.Count(ELogLevel::Error), 3);
  EXPECT_TRUE(vibrator->IsPlaying());
  EXPECT_TRUE(pad->TakeStrengths().empty());
}

TEST(VibrationTest, EachWorldHasItsOwnDeviceMovedOnByItsOwnFramesAndTheDesktopsByDefault) {
  World first;
  auto scripted = std::make_unique<ScriptedVibrator>();
  ScriptedVibrator* chosen = scripted.get();
  // No device was set before, so there is none to hand back.
  EXPECT_EQ(Vibration::SetDevice(std::move(scripted)), nullptr);
  {
    // The newest world is the current one, so Device() and the frames below belong to it. It was
    // given no device and gets the desktop's. When the block ends, `first` is current again with
    // its own.
    World second;
    EXPECT_NE(dynamic_cast<SdlControllerVibrator*>(&Vibration::Device()), nullptr);
    PlayerLoop::StepFrames(2, 0.01f);
  }
  EXPECT_EQ(&Vibration::Device(), chosen);
  EXPECT_EQ(chosen->Updates(), 0) << "another world's frames";
  PlayerLoop::StepFrames(3, 0.01f);
  EXPECT_EQ(chosen->Updates(), 3) << "one update a frame";
}
