/*
 * Points the asset root at several spellings of one folder and checks that the derived game folder
 * is its normalised absolute parent, with Resources inside the asset folder itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Assets.h"
#include "framework/general/SpecialFolder.h"

namespace {

TEST(SpecialFolderTest, RootHoldsTheDataFolderAndResourcesIsInsideIt) {
  const std::filesystem::path game = (std::filesystem::temp_directory_path() / "game").lexically_normal();
  const std::filesystem::path data = game / "assets";
  for (const std::filesystem::path& root : {data, data / "", data / "." / ".." / "assets"}) {
    engine::Assets::SetRoot(root);
    EXPECT_EQ(framework::SpecialFolder::Root(), game.string()) << root;
    EXPECT_EQ(framework::SpecialFolder::Resources(), (data / "Resources").string()) << root;
  }
  engine::Assets::SetRoot("relative/assets");
  EXPECT_EQ(framework::SpecialFolder::Root(), (std::filesystem::current_path() / "relative").string());
  // The root is shared static state, so it is emptied before another test runs.
  engine::Assets::SetRoot({});
}

}  // namespace
