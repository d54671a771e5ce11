#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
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

  explicit VirtualController(bool canRumble) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test controller";
    desc.userdata = this;
    if (canRumble) desc.Rumble = &VirtualController::Record;
    _index = SDL_JoystickAttachVirtualEx(&desc);
    _id = SDL_JoystickGetDeviceInstanceID(_index);
  }
  ~VirtualController() {
    Unplug();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  bool Attached() const { return _index >= 0; }
  void Unplug() {
    if (_index < 0) return;
    // The device index may have moved; the instance id has not.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == _id) SDL_JoystickDetachVirtual(i);
    _index = -1;
  }
  const std::vector<Rumble>& Rumbles() const { return _rumbles; }

 private:
  static int SDLCALL Record(void* self, Uint16 low, Uint16 high) {
    static_cast<VirtualController*>(self)->_rumbles.push_back({low, high});
    return 0;
  }

  int _index = -1;
  SDL_JoystickID _id = -1;
  std::vector<Rumble> _rumbles;
};

}  // namespace

TEST(VibrationTest, TheDesktopRumblesAConnectedControllerAndHasNoVibratorWithoutOne) {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  int present = SDL_NumJoysticks();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (present > 0) GTEST_SKIP() << "a real controller is connected";

  SdlControllerVibrator vibrator;
  EXPECT_FALSE(vibrator.HasVibrator());
  EXPECT_FALSE(vibrator.Vibrate());

  {
    VirtualController silent(false);
    ASSERT_TRUE(silent.Attached()) << SDL_GetError();
    EXPECT_FALSE(vibrator.HasVibrator()) << "a controller without motors is no vibrator";
  }
  VirtualController pad(true);
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  EXPECT_TRUE(vibrator.HasVibrator()) << "found when plugged in after the first look";
  EXPECT_TRUE(vibrator.Vibrate());
  ASSERT_EQ(pad.Rumbles().size(), 1u);
  EXPECT_EQ(pad.Rumbles()[0].low, SdlControllerVibrator::DEFAULT_STRENGTH);
  EXPECT_EQ(pad.Rumbles()[0].high, SdlControllerVibrator::DEFAULT_STRENGTH);

  pad.Unplug();
  EXPECT_FALSE(vibrator.HasVibrator());
  EXPECT_FALSE(vibrator.Vibrate());
}

TEST(VibrationTest, EachWorldHasItsOwnDeviceAndTheDesktopsByDefault) {
  World first;
  auto scripted = std::make_unique<ScriptedVibrator>();
  IVibrator* chosen = scripted.get();
  EXPECT_EQ(Vibration::SetDevice(std::move(scripted)), nullptr);
  {
    World second;
    EXPECT_NE(dynamic_cast<SdlControllerVibrator*>(&Vibration::Device()), nullptr);
  }
  EXPECT_EQ(&Vibration::Device(), chosen);
}
