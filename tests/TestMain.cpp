// Shared main of every test executable: quiet log unless HN_VERBOSE is set, and a data folder of
// the process's own, so that no test reads or writes the player's real data.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetVerbose(std::getenv("HN_VERBOSE") != nullptr);
  std::string folder = (std::filesystem::temp_directory_path() / "hn-test-XXXXXX").string();
  const bool own = ::mkdtemp(folder.data()) != nullptr;
  if (own) {
    ::setenv("HIGHNOON_DATA_DIR", (folder + "/data").c_str(), 0);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 0);
  }
  int result = RUN_ALL_TESTS();
  if (own) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  return result;
}
