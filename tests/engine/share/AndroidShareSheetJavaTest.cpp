#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/javabridge/JavaBridge.h"
#include "engine/share/AndroidShareSheet.h"
#include "tests/java/JavaTestVm.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {

constexpr const char* ROOT = "/data/user/0/highnoon.game/files";

class AndroidShareSheetTest : public JavaTest {
 protected:
  void SetUp() override {
    JavaTest::SetUp();
    JavaClass("highnoon.testing.StandIns").CallStatic("setShareRoot", {std::string(ROOT)});
  }
  // The fixed subject, text and title reappear in the expected intents, so changing one here means
  // changing those strings too. An empty list gives a request without files, which a failure case
  // relies on.
  static ShareRequest Request(std::vector<std::string> paths) {
    ShareRequest r{"High Noon", "Level 3 cleared!", "Share your score", {}};
    for (std::string& p : paths) r.AddFile(std::move(p), "image/png");
    return r;
  }
};

}  // namespace

// The whole call list is compared, so an extra, missing or reordered call fails as well. In the
// inner intent, flg=0x1 is Android's flag that grants read access to the URI.
TEST_F(AndroidShareSheetTest, OneFileGoesAsASendIntentWithItsContentUriInTheSystemsChooser) {
  AndroidShareSheet sheet;
  ASSERT_TRUE(sheet.Open(Request({std::string(ROOT) + "/2024-05-3--07-08-09.0123.png"})));
  EXPECT_EQ(
      StandInDevice::TakeCalls(),
      (Calls{"getUriForFile(highnoon.game, highnoon.game.fileprovider, " + std::string(ROOT) +
                 "/2024-05-3--07-08-09.0123.png)",
             "startActivity(Intent { act=android.intent.action.CHOOSER"
             " android.intent.extra.INTENT=Parcelable:Intent { act=android.intent.action.SEND typ=image/png flg=0x1"
             " android.intent.extra.STREAM=Parcelable:content://highnoon.game.fileprovider/shared/"
             "2024-05-3--07-08-09.0123.png"
             " android.intent.extra.SUBJECT=String:High Noon android.intent.extra.TEXT=String:Level 3 cleared! }"
             " android.intent.extra.TITLE=CharSequence:Share your score })"}))
      << "texts go to the String overload, the URI to the Parcelable one, and the receiver may read it";
}

TEST_F(AndroidShareSheetTest, SeveralFilesGoAsOneSendMultipleIntent) {
  AndroidShareSheet sheet;
  ShareRequest request = Request({std::string(ROOT) + "/a.png", std::string(ROOT) + "/b.png"});
  request.subject.clear();
  ASSERT_TRUE(sheet.Open(request));
  Calls calls = StandInDevice::TakeCalls();
  // One URI lookup for each of the two files, then the start of the chooser, which is why the
  // intent is read from calls[2].
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NE(calls[2].find("act=android.intent.action.SEND_MULTIPLE typ=image/png flg=0x1"
                          " android.intent.extra.STREAM=ParcelableList:[content://highnoon.game.fileprovider/shared/"
                          "a.png, content://highnoon.game.fileprovider/shared/b.png]"
                          " android.intent.extra.TEXT=String:Level 3 cleared! }"),
            std::string::npos)
      << calls[2] << "\n(an empty subject is left out)";
}

TEST_F(AndroidShareSheetTest, FailuresAreLoggedAndTheSheetStaysClosed) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<std::string> files;
    const char* logged;
  };
  const Case cases[] = {
      {"a file outside the provider's folder",
       [] {},
       {"/sdcard/elsewhere.png"},
       "java.lang.IllegalArgumentException: Failed to find configured root that contains /sdcard/elsewhere.png"},
      {"no running activity",
       [] { StandInDevice::RemoveActivity(); },
       {std::string(ROOT) + "/a.png"},
       "no running activity"},
      {"the activity refuses to start the chooser",
       [] { StandInDevice::FailOn("startActivity(", "not allowed"); },
       {std::string(ROOT) + "/a.png"},
       "java.lang.SecurityException: not allowed"},
      {"nothing to share", [] {}, {}, "a request without files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case did, such as the removed activity or the planned failure. The
    // share root is then set again, and the case's own setup runs last so that nothing undoes it.
    StandInDevice::Reset(26);
    JavaClass("highnoon.testing.StandIns").CallStatic("setShareRoot", {std::string(ROOT)});
    c.setup();
    // A new capture for each case, so a message logged by an earlier one cannot satisfy the check.
    LogCapture log;
    AndroidShareSheet sheet;
    EXPECT_FALSE(sheet.Open(Request(c.files)));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.logged)) << c.logged;
  }
}

// The C++ argument types choose the Java constructor: std::string fits File(String), std::int32_t
// fits an int parameter, and no arguments fit the empty constructor.
TEST_F(AndroidShareSheetTest, TheBridgeMakesObjectsWithTheConstructorTheArgumentsFit) {
  JavaObject file = JavaClass("java.io.File").New({std::string("/tmp/x.png")});
  EXPECT_EQ(file.ClassName(), "java.io.File");
  EXPECT_EQ(file.Call<std::string>("getName"), "x.png");
  EXPECT_EQ(JavaClass("java.util.ArrayList").New().Call<std::int32_t>("size"), 0);
  try {
    JavaClass("java.io.File").New({std::int32_t{3}});
    // Reached only if New returns; without it a missing exception would let the test pass.
    ADD_FAILURE() << "no File(int)";
  } catch (const JavaError& e) {
    EXPECT_EQ(std::string(e.what()), "java.io.File has no public constructor new(int)");
  }
  // A constructor that throws gives the Java exception's text.
  try {
    // Here ArrayList(int) does exist, so the call gets into Java and the error carries Java's
    // exception, unlike the bridge's own message above.
    JavaClass("java.util.ArrayList").New({std::int32_t{-1}});
    ADD_FAILURE() << "a negative capacity is refused";
  } catch (const JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("java.lang.IllegalArgumentException"), std::string::npos) << e.what();
  }
}
