#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderTypes.h"
#include "framework/level/LevelManager.h"
#include "framework/registry/FrameworkTypes.h"
#include "game/arena/ArenaTypes.h"
#include "game/arena/EnvironmentManager.h"
#include "game/arena/NavMeshManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"
#include "game/people/PeopleTemplates.h"
#include "game/people/PeopleTypes.h"

namespace testing_people {

constexpr float FRAME = 1.0f / 60.0f;

// A world with the main scene, the first arena loaded and sampled, the level manager in a state of
// the test's choice, and a people generator holding the game's templates (not armed: a test arms
// it, or makes its pairs itself as the tutorial does).
class PeopleFixture : public ::testing::Test {
 protected:
  PeopleFixture() {
    EXPECT_TRUE(engine::ProjectSettings::Load());
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAnimationTypes();
    framework::RegisterFrameworkTypes();
    game::RegisterArenaTypes();
    game::RegisterPeopleTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    engine::SceneManager::CreateScene("Main");
    game::EnvironmentManager::Instance();
    nav = game::NavMeshManager::Instance();
    engine::PlayerLoop::Step(FRAME);  // the arena's scene loads
    engine::Random::InitState(1234);

    engine::SceneObject* templates = engine::SceneObject::Create("Templates");
    templates->SetActive(false);
    engine::SceneObject* object = engine::SceneObject::Create("PeopleGenerator");
    object->SetActive(false);
    generator = object->AddComponent<game::PeopleGenerator>();
    game::PeopleTemplates::Fill(*generator, &templates->GetTransform());
    object->SetActive(true);
  }
  ~PeopleFixture() override {
    world.reset();
    engine::Prefs::SetStore(nullptr);
  }

  static framework::LevelManager* Level() { return framework::LevelManager::Instance(); }
  // The level in Play (the first begin of a fresh install is the tutorial).
  static void Play() {
    Level()->Begin(false);
    if (Level()->GetState() != framework::ELevelState::Play) Level()->Begin(false);
    ASSERT_EQ(Level()->GetState(), framework::ELevelState::Play);
  }
  static void Step(float seconds) { engine::PlayerLoop::StepSeconds(seconds, FRAME); }
  static void Frames(int n) { engine::PlayerLoop::StepFrames(n, FRAME); }

  // A pair made as the generator makes one, at `position`.
  std::pair<game::GoodPeople*, game::BadPeople*> Pair(engine::Vector3 position) {
    game::GoodPeople* good = generator->CreateGoodPeople(position);
    game::BadPeople* bad = generator->CreateBadPeople(position, good);
    return {good, bad};
  }
  static float Distance(const engine::Component* a, const engine::Component* b) {
    return engine::Vector3::Distance(a->GetTransform().GetPosition(), b->GetTransform().GetPosition());
  }

  std::optional<engine::World> world{std::in_place};
  game::NavMeshManager* nav = nullptr;
  game::PeopleGenerator* generator = nullptr;
};

}  // namespace testing_people
