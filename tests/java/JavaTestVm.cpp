#include "tests/java/JavaTestVm.h"

#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <utility>

#include "engine/core/ProjectSettings.h"
#include "engine/javabridge/JavaBridge.h"

// The JVM keeps what it allocates (its class data, code, threads) for the life of the process and
// is never shut down, so the leak check at exit would report all of it. Its allocations are made
// from libjvm; every allocation of our own stays checked.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HN_ASAN 1
#endif

#ifdef HN_ASAN
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(readability-identifier-naming)
  return "leak:libjvm.so\n";
}
#endif

namespace engine {

namespace {

std::mutex g_outputLock;
std::string g_output;

// The VM's output: kept for the tests to read, and shown as usual.
jint JNICALL CaptureOutput(FILE* stream, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char buffer[1024];
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  {
    std::lock_guard<std::mutex> guard(g_outputLock);
    g_output.append(buffer, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
  }
  return std::vfprintf(stream, format, args);
}

JavaVM* g_vm = nullptr;

}  // namespace

void JavaTestVm::Start() {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    // The player class the bridge reads the activity from is the project's.
    if (!ProjectSettings::Load()) {
      failure = "the project settings did not load";
      return;
    }
    std::string classPath = std::string("-Djava.class.path=") + HN_JAVA_CLASS_PATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // The VM leaves the process's signals for shutting down to the test runner.
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    jint status = JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
      failure = "the JVM did not start (JNI status " + std::to_string(status) + ")";
      g_vm = nullptr;
      return;
    }
    try {
      JavaBridge::Attach(g_vm);
    } catch (const JavaError& e) {
      failure = std::string("the bridge did not take the JVM: ") + e.what();
    }
  });
  ASSERT_TRUE(failure.empty()) << failure;
}

std::string JavaTestVm::TakeOutput() {
  std::lock_guard<std::mutex> guard(g_outputLock);
  return std::exchange(g_output, {});
}

namespace {
JavaClass& Control() {
  static JavaClass control("highnoon.testing.StandIns");
  return control;
}
}  // namespace

void StandInDevice::Reset(int sdkInt, bool hasVibrator, bool hasAmplitudeControl) {
  Control().CallStatic("reset", {sdkInt, hasVibrator, hasAmplitudeControl});
}

void StandInDevice::RemoveVibratorService() { Control().CallStatic("removeVibratorService"); }

void StandInDevice::RemoveActivity() { Control().CallStatic("removeActivity"); }

void StandInDevice::FailOn(std::string_view call, std::string_view message) {
  Control().CallStatic("failOn", {std::string(call), std::string(message)});
}

std::vector<std::string> StandInDevice::TakeCalls() {
  std::istringstream text(Control().CallStatic<std::string>("takeCalls"));
  std::vector<std::string> calls;
  for (std::string line; std::getline(text, line);) calls.push_back(line);
  return calls;
}

void JavaTest::SetUp() {
  JavaTestVm::Start();
  if (HasFatalFailure()) return;
  StandInDevice::Reset(26);
  JavaTestVm::TakeOutput();
}

void JavaTest::TearDown() {
  std::string output = JavaTestVm::TakeOutput();
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << "the VM's JNI checks reported:\n" << output.substr(0, 2000);
}

}  // namespace engine
