/*
 * Exercises the desktop share sheet by letting it start a real child process: a small shell script
 * that writes its arguments to a file. Each test works in its own temporary folder, makes a
 * picture there, opens a request and then reads what the script received, what was printed or what
 * was logged. The opener runs separately from the test, so its output has to be waited for. The
 * last test leaves processes aside and checks that the sheet in use belongs to the current world.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/share/DesktopShareSheet.h"
#include "engine/share/Share.h"
#include "engine/share/testing/ScriptedShareSheet.h"

using namespace engine;

namespace {

class DesktopShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and the string holds the
    // real folder name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "hn-share-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _folder = pattern;
  }
  void TearDown() override {
    // The error code overload keeps a failed clean-up from throwing out of the tear-down.
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  // A stand-in opener that writes the number of its arguments and each argument, one a line.
  std::string MakeOpener() {
    std::filesystem::path opener = _folder / "bin" / "fake-open";
    std::filesystem::create_directories(opener.parent_path());
    // The script writes to a .part file and then renames it, so opened.txt appears complete or not
    // at all and the polling reader never sees half of it.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (_folder / "opened.txt").string()
                          << ".part\"\nmv \"" << (_folder / "opened.txt").string() << ".part\" \""
                          << (_folder / "opened.txt").string() << "\"\n";
    ::chmod(opener.c_str(), 0755);
    return opener.string();
  }
  // Polls up to 1000 times, 10 ms apart, so about 10 seconds at most. If the file never appears
  // the stream fails to open and the result is empty, which fails the caller's comparison instead
  // of hanging.
  std::string WaitForOpened() {
    const std::filesystem::path out = _folder / "opened.txt";
    for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The three bytes are no real image; these tests need a file that exists and whose content can
  // be recognised.
  std::string MakePicture(const std::string& name) {
    std::string path = (_folder / name).string();
    std::ofstream(path) << "png";
    return path;
  }

  // Share::Sheet() is looked up in the current world, so one has to exist for the length of each
  // test.
  World _world;
  std::filesystem::path _folder;
};

}  // namespace

TEST_F(DesktopShareSheetTest, TheOpenerGetsThePathAsItsOneArgumentWithoutAShell) {
  // A shell would split this name at the space and the semicolon and run the touch command. Passed
  // as a single argument it arrives unchanged.
  const std::string picture = MakePicture("my run; $(touch pwned) 'x'.png");
  DesktopShareSheet sheet(MakeOpener());
  ShareRequest request{"subject", "text", "title", {}};
  request.AddFile(picture, "image/png");
  ASSERT_TRUE(sheet.Open(request));
  // The leading 1 is the script's argument count, so a name split into pieces would show up here.
  EXPECT_EQ(WaitForOpened(), "1\n" + picture + "\n");
  // Looks both in the test folder and in the working directory, where a touch run by a shell would
  // have left its file.
  EXPECT_FALSE(std::filesystem::exists(_folder / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// A relative name that starts with a dash would read as an option of the opener: the opener gets
// the file's whole path.
TEST_F(DesktopShareSheetTest, ARelativeNameReachesTheOpenerAsAWholePathNeverAsAnOption) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::string opener = MakeOpener();
  MakePicture("--help.png");
  std::filesystem::current_path(_folder);
  DesktopShareSheet sheet(opener);
  ShareRequest request;
  request.AddFile("--help.png", "image/png");
  // The result is kept and checked only after the working directory is restored: a failing ASSERT
  // returns at once and would leave later tests in a folder that is about to be deleted.
  const bool opened = sheet.Open(request);
  std::filesystem::current_path(here);
  ASSERT_TRUE(opened);
  EXPECT_EQ(WaitForOpened(), "1\n" + (_folder / "--help.png").string() + "\n");
}

TEST_F(DesktopShareSheetTest, AnOpenerIsFoundOnThePathAndWithoutOneThePathIsPrinted) {
  const std::string opener = MakeOpener();
  const char* oldPath = std::getenv("PATH");
  // Copied before PATH is changed, because setenv may invalidate the pointer that getenv returned.
  // The new value begins with two empty entries, which the search has to get past to find the
  // opener in bin.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", ("::" + (_folder / "bin").string()).c_str(), 1);
  EXPECT_EQ(DesktopShareSheet("fake-open").FindOpener(), opener);
  EXPECT_EQ(DesktopShareSheet("no-such-opener").FindOpener(), "");
  ::setenv("PATH", saved.c_str(), 1);

  std::vector<std::string> printed;
  DesktopShareSheet sheet("", [&](const std::string& line) { printed.push_back(line); });
  const std::string picture = MakePicture("shot.png");
  ShareRequest request;
  request.AddFile(picture, "image/png");
  // Handing the path to the print callback counts as success, so Open returns true although no
  // program was started.
  ASSERT_TRUE(sheet.Open(request));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NE(printed[0].find(picture), std::string::npos);
}

TEST_F(DesktopShareSheetTest, AMissingFileOrABrokenOpenerIsLoggedAndRefused) {
  LogCapture log;
  // The opener itself works, so the refusal can only be due to the missing file.
  DesktopShareSheet sheet(MakeOpener());
  ShareRequest request;
  request.AddFile((_folder / "never-written.png").string(), "image/png");
  EXPECT_FALSE(sheet.Open(request));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "never-written.png"));
  EXPECT_FALSE(std::filesystem::exists(_folder / "opened.txt"));

  // The file exists and is executable, but its interpreter does not exist, so the failure shows
  // only when the program is started. Open still has to report it.
  std::ofstream(_folder / "not-a-program") << "#!/no/such/interpreter\n";
  ::chmod((_folder / "not-a-program").c_str(), 0755);
  DesktopShareSheet broken((_folder / "not-a-program").string());
  ShareRequest good;
  good.AddFile(MakePicture("shot.png"), "image/png");
  EXPECT_FALSE(broken.Open(good));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "not-a-program"));
}

TEST_F(DesktopShareSheetTest, EachWorldHasItsOwnSheetAndTheDesktopOneByDefault) {
  EXPECT_NE(dynamic_cast<DesktopShareSheet*>(&Share::Sheet()), nullptr);
  auto* scripted = new ScriptedShareSheet();
  // Share takes ownership through the unique_ptr; the raw pointer stays usable only while this
  // world keeps the sheet.
  Share::SetSheet(std::unique_ptr<IShareSheet>(scripted));
  {
    // The inner world becomes current and gets its own default sheet. When it ends, the outer
    // world is current again with its scripted sheet still in place.
    World other;
    EXPECT_NE(dynamic_cast<DesktopShareSheet*>(&Share::Sheet()), nullptr);
  }
  EXPECT_EQ(&Share::Sheet(), scripted);
  ShareRequest request{"s", "t", "title", {}};
  request.AddFile(MakePicture("a.png"), "image/png");
  // The scripted refusal must reach the caller, yet the request is recorded all the same, along
  // with the bytes of its file.
  scripted->SetOpenResult(false);
  EXPECT_FALSE(Share::Sheet().Open(request));
  ASSERT_EQ(scripted->Requests().size(), 1u);
  EXPECT_EQ(scripted->Requests()[0].request.title, "title");
  EXPECT_EQ(scripted->Requests()[0].contents[0], "png");
}
