#pragma once
#include <memory>

#include "engine/vibration/IVibrator.h"

namespace engine {

// The platform's vibrator: one access point for the program, one back end per engine world. Unless
// another is set in that world, the back end is the platform's own: the vibrator service over the
// Java bridge on the phone, the rumble of a game controller on the desktop. The world's player loop
// gives the back end its frame (`IVibrator::Update`) late in each frame, once the frame's
// components asked for their vibrations. Main thread only.
class Vibration {
 public:
  static IVibrator& Device();
  // Puts `device` in place and hands back the one it replaces; none puts the platform's back
  // end back.
  static std::unique_ptr<IVibrator> SetDevice(std::unique_ptr<IVibrator> device);

  // The frame of the world's back end, when it has one; the player loop's system.
  static void Update();
};

}  // namespace engine
