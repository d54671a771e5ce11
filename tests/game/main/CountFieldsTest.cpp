#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "framework/registry/FrameworkTypes.h"
#include "game/GameTypes.h"

using namespace engine;
using nlohmann::json;

namespace {

// Every count or size that a component allocates by, as a scene or template file gives it: a
// value far above its limit is refused (or, for the particle system, clamped) with a line naming
// the component, the object and the field. The components are held back, so nothing they would
// make from the value is made.
TEST(CountFieldsTest, EveryAllocatingCountAboveItsLimitIsRefusedByName) {
  World world;
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterNavigationTypes();
  RegisterParticleTypes();
  framework::RegisterFrameworkTypes();
  game::RegisterGameTypes();
  Scene& scene = SceneManager::CreateScene("Counts");
  struct Case {
    const char* type;
    const char* fields;
    const char* field;    // as the line names it
    const char* pointer;  // where the saved fields hold it
    int kept;
  };
  const Case cases[] = {
      {"ManualTrail", R"({"_trailResolution": 50000000})", "field \"_trailResolution\"", "/_trailResolution", 10},
      {"ParticleSpawner", R"({"_preload": 50000000})", "field \"_preload\"", "/_preload", 1},
      {"PeopleGenerator", R"({"_count": 50000000})", "field \"_count\"", "/_count", 0},
      {"PeopleGenerator", R"({"_maxConcurrentBadPeople": 2147483647})", "field \"_maxConcurrentBadPeople\"",
       "/_maxConcurrentBadPeople", 10},
      {"DifficultManager", R"({"_datas": [{"PeopleCount": 50000000}]})", "PeopleCount\"", "/_datas/0/PeopleCount", 0},
      {"ParticleSystem", R"({"_main": {"maxParticles": 50000000}})", "_main.maxParticles 50000000",
       "/_main/maxParticles", 100000},
  };
  Lifecycle::Suspend();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    const TypeInfo* type = TypeRegistry::Find(c.type);
    ASSERT_NE(type, nullptr);
    SceneObject* o = SceneObject::Create("Bomb", scene);
    Component* component = o->AddComponent(*type);
    ASSERT_NE(component, nullptr);
    LogCapture log;
    SceneFile::LoadFields(*component, json::parse(c.fields));
    const std::string who = std::string(c.type) + " on \"Bomb\"";
    bool named = false;
    for (const LogLine& line : log.Lines())
      named = named || (line.level != ELogLevel::Info && line.text.find(who) != std::string::npos &&
                        line.text.find(c.field) != std::string::npos);
    EXPECT_TRUE(named) << "a line names the component, the object and the field";
    EXPECT_EQ(SceneFile::SaveFields(*component).at(json::json_pointer(c.pointer)), c.kept);
  }
  Lifecycle::Resume();
}

}  // namespace
