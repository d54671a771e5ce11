#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The tests' JVM. JNI allows one VM per process, so it is the process's, like the window: started
// on first use with the stand-in Java classes on its class path and with the VM's own checks of
// JNI use on, handed to the Java bridge, and never stopped (a JNI VM cannot be started again).
class JavaTestVm {
 public:
  // Starts the VM when it is not running yet; a failure to start fails the calling test.
  static void Start();
  // What the VM wrote since the last take: its JNI checks report misuse here.
  static std::string TakeOutput();
};

// The stand-in phone the Java classes make up, driven through the bridge.
class StandInDevice {
 public:
  // A fresh device of API level `sdkInt`: a running activity with a vibrator service, no calls yet.
  static void Reset(int sdkInt, bool hasVibrator = true, bool hasAmplitudeControl = true);
  static void RemoveVibratorService();
  static void RemoveActivity();
  // Every later call whose text starts with `call` (as "vibrate(") throws a SecurityException.
  static void FailOn(std::string_view call, std::string_view message);
  // The calls the device received since the last take, as "createOneShot(20, 40)".
  static std::vector<std::string> TakeCalls();
};

// A test on the stand-in device: the VM runs, the device is fresh at API level 26, and at the end
// the VM reported no misuse of JNI.
class JavaTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace engine
