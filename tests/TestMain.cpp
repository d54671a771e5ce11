// Shared main of every test executable: quiet log unless HN_VERBOSE is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetVerbose(std::getenv("HN_VERBOSE") != nullptr);
  return RUN_ALL_TESTS();
}
