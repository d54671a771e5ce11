/*
 * Drives the Java bridge against a test VM whose StandInDevice records the calls that reach its
 * Java side. The tests take the vibrator service from the current activity, build effects through
 * static factories and pass them back as arguments. They then compare either the recorded call
 * texts or the text of the JavaError thrown. Arguments are matched to Java overloads by their C++
 * types, so the integer widths written in the calls matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/javabridge/JavaBridge.h"
#include "tests/java/JavaTestVm.h"

using namespace engine;

namespace {

using JavaBridgeTest = JavaTest;

// The text of the JavaError `call` throws, or "no error".
template <typename F>
std::string ErrorOf(F&& call) {
  // Only JavaError is turned into text; another kind of exception goes through to the test. A call
  // that wrongly succeeds gives "no error", which then shows up as a mismatch with the expected
  // message.
  try {
    call();
  } catch (const JavaError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST_F(JavaBridgeTest, ReadsStaticFieldsOfNestedClassesAndConstants) {
  // The number given here is what SDK_INT reads back as below.
  StandInDevice::Reset(25);
  EXPECT_EQ(JavaClass("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT"), 25);
  JavaClass effect("android.os.VibrationEffect");
  EXPECT_EQ(effect.GetStatic<std::int32_t>("DEFAULT_AMPLITUDE"), -1);
  EXPECT_EQ(effect.Name(), "android.os.VibrationEffect");
  // The activity is read from the player class's static field by hand, then checked to be the same
  // Java object that CurrentActivity hands out.
  JavaObject activity = JavaClass(ProjectSettings::JavaPlayerClass()).GetStatic<JavaObject>(JavaBridge::ACTIVITY_FIELD);
  EXPECT_EQ(activity.ClassName(), "android.app.Activity");
  EXPECT_TRUE(activity.IsSame(JavaBridge::CurrentActivity()));
}

TEST_F(JavaBridgeTest, CallsPickTheOverloadTheBoxedArgumentsFit) {
  JavaClass effects("android.os.VibrationEffect");
  // The widths are spelled out because std::int64_t is passed as a Java long and std::int32_t as
  // an int; a plain 20 would be an int and would not fit a long parameter.
  JavaObject oneShot = effects.CallStatic<JavaObject>("createOneShot", {std::int64_t{20}, std::int32_t{40}});
  EXPECT_EQ(oneShot.ClassName(), "android.os.VibrationEffect$OneShot");
  EXPECT_EQ(oneShot.Call<std::string>("toString"), "OneShot(20, 40)");
  std::vector<std::int64_t> timings{0, 20, 20, 80};
  // Both waveform calls use one method name: a long array with an int picks the first overload,
  // and the extra int array in the next call picks the second.
  JavaObject plain = effects.CallStatic<JavaObject>("createWaveform", {timings, -1});
  JavaObject strong =
      effects.CallStatic<JavaObject>("createWaveform", {timings, std::vector<std::int32_t>{0, 40, 0, 255}, -1});

  JavaObject vibrator = JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrator"});
  ASSERT_EQ(vibrator.ClassName(), "highnoon.testing.RecordingVibrator");
  EXPECT_TRUE(vibrator.Call<bool>("hasVibrator"));
  // A subclass's object fits its base class's parameter; each call takes its own overload.
  vibrator.Call("vibrate", {oneShot});
  vibrator.Call("vibrate", {plain});
  vibrator.Call("vibrate", {strong});
  vibrator.Call("vibrate", {std::int64_t{80}});
  vibrator.Call("vibrate", {timings, 1});
  vibrator.Call("cancel");
  // The expected list is in call order and also covers the factories that ran before the vibrator
  // was fetched. The toString and getSystemService calls are not recorded, so they do not appear.
  EXPECT_EQ(StandInDevice::TakeCalls(), (std::vector<std::string>{
                                            "createOneShot(20, 40)",
                                            "createWaveform([0, 20, 20, 80], -1)",
                                            "createWaveform([0, 20, 20, 80], [0, 40, 0, 255], -1)",
                                            "hasVibrator()",
                                            "vibrate(OneShot(20, 40))",
                                            "vibrate(Waveform([0, 20, 20, 80], -1))",
                                            "vibrate(Waveform([0, 20, 20, 80], [0, 40, 0, 255], -1))",
                                            "vibrate(80)",
                                            "vibrate([0, 20, 20, 80], 1)",
                                            "cancel()",
                                        }));
  // Text crosses whole, beyond ASCII too; an unknown service is a null object.
  EXPECT_FALSE(
      JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrateur \xC3\xA9\xF0\x9F\x94\x94"}));
}

TEST_F(JavaBridgeTest, AJavaExceptionSurfacesWithItsTextAndLeavesTheBridgeWorking) {
  JavaObject vibrator = JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrator"});
  // The parenthesis belongs to the pattern: "hasVibrator()" does not contain "vibrate(", so the
  // last check of this test can still succeed.
  StandInDevice::FailOn("vibrate(", "vibrating needs the VIBRATE permission");
  EXPECT_EQ(ErrorOf([&] { vibrator.Call("vibrate", {std::int64_t{20}}); }),
            "java.lang.SecurityException: vibrating needs the VIBRATE permission");
  // The factories' own checks throw too.
  JavaClass effects("android.os.VibrationEffect");
  // 256 is one past the largest amplitude the factory accepts.
  EXPECT_EQ(ErrorOf([&] {
              effects.CallStatic<JavaObject>("createOneShot", {std::int64_t{20}, 256});
            }),
            "java.lang.IllegalArgumentException: amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 "
            "inclusive");
  // JNI forbids most calls while an exception is pending, so a normal answer here shows that the
  // bridge cleared the earlier ones when it turned them into JavaError.
  EXPECT_TRUE(vibrator.Call<bool>("hasVibrator")) << "no exception was left pending";
}

TEST_F(JavaBridgeTest, WhatIsNotThereOrOfAnotherKindIsAnErrorThatSaysSo) {
  JavaClass effects("android.os.VibrationEffect");
  JavaObject vibrator = JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrator"});
  // Each call is stored as a function so that it runs inside ErrorOf and not while the table is
  // being built; `what` labels a failed row.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string error;
  };
  std::vector<Case> cases{
      {"a missing class", [] { JavaClass("android.os.Vibrator2"); },
       "java.lang.ClassNotFoundException: android.os.Vibrator2"},
      {"a missing field", [&] { effects.GetStatic<std::int32_t>("MAX_AMPLITUDE"); },
       "java.lang.NoSuchFieldException: MAX_AMPLITUDE"},
      {"a field of another type", [&] { effects.GetStatic<std::int64_t>("DEFAULT_AMPLITUDE"); },
       "android.os.VibrationEffect.DEFAULT_AMPLITUDE gives an int, not a long"},
      {"an int where the parameter is a long", [&] { vibrator.Call("vibrate", {20}); },
       "highnoon.testing.RecordingVibrator has no public method vibrate(int)"},
      {"an instance method called as static", [&] { effects.CallStatic("toString"); },
       "android.os.VibrationEffect has no public static method toString()"},
      {"a result of another kind", [&] { vibrator.Call<JavaObject>("hasVibrator"); },
       "highnoon.testing.RecordingVibrator.hasVibrator gives a boolean, not an object"},
      {"a void result read as a bool", [&] { vibrator.Call<bool>("cancel"); },
       "highnoon.testing.RecordingVibrator.cancel gives nothing, not a boolean"},
      {"a call on null", [] { JavaObject().Call("cancel"); }, "call of cancel on a null object"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
  // This comes last because it changes the device for whatever follows. With no activity,
  // CurrentActivity throws instead of returning a null object.
  StandInDevice::RemoveActivity();
  EXPECT_EQ(ErrorOf([] { JavaBridge::CurrentActivity(); }), "no running activity in highnoon.engine.Player.activity");
}

TEST_F(JavaBridgeTest, OtherThreadsAreAttachedOnTheirFirstCallAndDetachedWhenTheyEnd) {
  JavaObject vibrator = JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrator"});
  std::vector<std::string> errors;
  std::thread worker([&] {
    // An exception that leaves a thread's function ends the whole process, so the text is carried
    // back to the test through `errors`.
    try {
      // The application's classes are found from a thread the VM did not start.
      JavaClass effects("android.os.VibrationEffect");
      // The counter is 64 bits wide so that it fits the factory's long parameter, while -1 stays
      // an int.
      for (std::int64_t ms = 1; ms <= 3; ++ms)
        vibrator.Call("vibrate", {effects.CallStatic<JavaObject>("createOneShot", {ms, -1})});
    } catch (const JavaError& e) {
      errors.push_back(e.what());
    }
  });
  // Joining first makes it valid to read `errors` without a lock, and ensures the worker's calls
  // are all recorded before they are counted.
  worker.join();
  // The streamed front() is evaluated only if the check fails, so it is not reached on an empty
  // vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Three passes, each recording one createOneShot and one vibrate.
  EXPECT_EQ(StandInDevice::TakeCalls().size(), 6u);
}

TEST_F(JavaBridgeTest, RepeatedCallsLeaveNoLocalReferencesBehind) {
  // The calling thread never returns to Java, so every local reference a call forgot would stay
  // until the VM's checks report the thread's references past their capacity.
  JavaObject vibrator = JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrator"});
  JavaClass effects("android.os.VibrationEffect");
  for (int i = 0; i < 2000; ++i) {
    JavaObject effect = effects.CallStatic<JavaObject>("createWaveform", {std::vector<std::int64_t>{0, 20}, -1});
    vibrator.Call("vibrate", {effect});
    EXPECT_EQ(effects.GetStatic<std::int32_t>("DEFAULT_AMPLITUDE"), -1);
  }
  // Each of the 2000 passes records a factory call and a vibrate; reading the static field is not
  // recorded.
  EXPECT_EQ(StandInDevice::TakeCalls().size(), 4000u);
}
