/*
 * Checks the list of sorting layers: the project's names reach every new world, and SetLayers
 * either completes a list or refuses it whole. Names() reads the current list in order, and that
 * is what the tests compare after a change or a refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SortingLayer.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const SortingLayer& l : SortingLayer::Layers()) names.push_back(l.name);
  return names;
}

TEST(SortingLayerTest, TheProjectNamesItsLayersByValueAndEveryNewWorldHasThem) {
  World world;
  ASSERT_TRUE(ProjectSettings::Load());
  const std::vector<std::string> project{"Background", "Default", "Foreground"};
  EXPECT_EQ(Names(), project);
  // Values order the layers: -1 puts Background before Default at 0.
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Background"), -1);
  EXPECT_EQ(SortingLayer::IDToName(SortingLayer::NameToID("Foreground")), "Foreground");
  World fresh;
  EXPECT_EQ(Names(), project);
  EXPECT_EQ(SortingLayer::NameToID("Sky"), -1);
  EXPECT_EQ(SortingLayer::IDToName(77), "");
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(77), 0) << "an unknown layer sorts as Default";
}

TEST(SortingLayerTest, ALayerListIsCompletedWithDefaultOrRefusedWhole) {
  World world;
  std::string error;
  // Top has the lower id but the higher value, so the expected order shows that value decides, not
  // id.
  ASSERT_TRUE(SortingLayer::SetLayers({{"Top", 5, 10}, {"Bottom", 6, -10}}, error)) << error;
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bottom", "Default", "Top"})) << "Default added, by value";

  struct Case {
    std::vector<SortingLayer> layers;
    const char* reason;
  };
  // "Default", id 0 and value 0 belong together: the third case breaks the value, the fourth the
  // name.
  const Case cases[] = {
      {{{"A", 1, 1}, {"A", 2, 2}}, "named twice"},
      {{{"A", 1, 1}, {"B", 1, 2}}, "same id"},
      {{{"Default", 0, 3}}, "\"Default\" is id 0"},
      {{{"Zero", 0, 0}}, "\"Default\" is id 0"},
      {{{"", 4, 1}}, "no name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Emptied so that the previous case's reason cannot pass for this one.
    error.clear();
    EXPECT_FALSE(SortingLayer::SetLayers(c.layers, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bottom", "Default", "Top"})) << "the layers are kept";
  }
}

}  // namespace
