/*
 * Checks how manager components become singletons: by being created, by a lookup that finds or
 * creates them, or through the registered initialisation order. The managers here write their
 * names to a shared list from InitCore, so a test can read the order in which they were
 * initialised. Several tests suspend the lifecycle, add and configure components, resume and then
 * activate the object, which mimics loading from a scene file. The remaining tests cover the plain
 * singleton, the start-up defaults and the version label.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/singleton/DefaultConfig.h"
#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/singleton/MainThreadDispatcher.h"
#include "framework/singleton/MonoSingleton.h"
#include "framework/singleton/Singleton.h"
#include "framework/singleton/Version.h"

using namespace engine;
using namespace framework;

namespace {

// Shared by all tests of the process, so the fixture empties it before each one.
std::vector<std::string>& Inits() {
  static std::vector<std::string> v;
  return v;
}

// Looks itself up while still initialising. The instance must be registered before InitCore is
// called, or this lookup would create a second manager or recurse.
class AlphaManager : public MonoSingleton<AlphaManager> {
  HN_TYPE(AlphaManager, MonoSingleton<AlphaManager>)
  int initCount = 0;
  AlphaManager* seenFromInit = nullptr;

 protected:
  void InitCore() override {
    ++initCount;
    Inits().push_back("Alpha");
    seenFromInit = Instance();  // re-entrant lookup from its own initialisation
  }
};

// Records its name before it asks for Alpha, so a list of Beta, Alpha shows that the dependency
// was initialised inside this call.
class BetaManager : public MonoSingleton<BetaManager> {
  HN_TYPE(BetaManager, MonoSingleton<BetaManager>)
  int initCount = 0;

 protected:
  void InitCore() override {
    ++initCount;
    Inits().push_back("Beta");
    AlphaManager::Instance();  // a dependency resolved on demand
  }
};

// An initialiser that is not a singleton: no lookup reaches it, so the helper has to be given the
// component itself.
class Extra : public MonoInitializer {
  HN_TYPE(Extra, MonoInitializer)

 protected:
  void InitCore() override { Inits().push_back("Extra"); }
};

// Each test in a world of its own. The initialisation order's registrations are the process's, as
// type registrations are: the tests register only their own managers, and start from none.
class SingletonTest : public ::testing::Test {
 protected:
  // The world member exists before this body runs, so the scene is created in the test's own
  // world.
  SingletonTest() {
    HelperInitializeOrder::ClearRegistrations();
    Inits().clear();
    SceneManager::CreateScene("Main");
  }
  ~SingletonTest() override { HelperInitializeOrder::ClearRegistrations(); }

  World _world;
};

}  // namespace

TEST_F(SingletonTest, FirstCreatedStaysInstanceAndADuplicateRemovesOnlyItself) {
  auto* first = SceneObject::Create("First")->AddComponent<AlphaManager>();
  auto* secondObject = SceneObject::Create("Second");
  // The second component gives way to the first and is removed alone; its object may carry other
  // components and must stay.
  secondObject->AddComponent<AlphaManager>();
  EXPECT_EQ(AlphaManager::Instance(), first);
  EXPECT_EQ(secondObject->GetComponent<AlphaManager>(), nullptr);
  EXPECT_TRUE(Ref<SceneObject>(secondObject)) << "the duplicate's object stays";
  EXPECT_EQ(first->initCount, 1);
}

TEST_F(SingletonTest, DuplicatesFoundByALookupAreDestroyedLastFirst) {
  // Managers that do not initialise on creation are only resolved by the lookup.
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B");
  Lifecycle::Suspend();  // as in a scene file: components made before any creation step
  a->AddComponent<BetaManager>();
  b->AddComponent<BetaManager>();
  Lifecycle::Resume();
  // Two components exist and neither has been initialised, so the lookup itself must choose. It
  // keeps the one created first and destroys the other at once.
  BetaManager* found = BetaManager::Instance();
  EXPECT_EQ(found, a->GetComponent<BetaManager>());
  EXPECT_EQ(b->GetComponent<BetaManager>(), nullptr);
  // The creation steps held back above run now and must not change the choice already made.
  Lifecycle::ActivateTree(*a);
  Lifecycle::ActivateTree(*b);
  EXPECT_EQ(BetaManager::Instance(), found);
}

TEST_F(SingletonTest, LookupCreatesAnInitialisedSingletonThatSurvivesLoads) {
  AlphaManager* m = AlphaManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetName(), "(singleton) AlphaManager");
  EXPECT_EQ(m->initCount, 1);
  EXPECT_EQ(m->seenFromInit, m);
  EXPECT_EQ(m->GetSceneObject().GetScene(), &SceneManager::KeepAliveScene());
  // A repeated Init is ignored, so code that is unsure whether a manager is ready may call it.
  m->Init();
  EXPECT_EQ(m->initCount, 1);
  SceneManager::RegisterSceneBuilder("Next", [](Scene&) {});
  SceneManager::LoadScene("Next");
  EXPECT_EQ(AlphaManager::Instance(), m);
  EXPECT_TRUE(AlphaManager::HasInstance(true));
  // Destroying the object must also clear the stored instance; otherwise the next lookup would
  // return a dangling pointer.
  DestroyImmediate(&m->GetSceneObject());
  EXPECT_FALSE(AlphaManager::HasInstance(false));
  AlphaManager* again = AlphaManager::Instance();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(again->initCount, 1) << "a new instance initialises again";
}

TEST_F(SingletonTest, InitialisationOrderRunsTheRegisteredListThenTheOthers) {
  HelperInitializeOrder::RegisterManager<BetaManager>(HelperInitializeOrder::LEVEL_MANAGER);
  HelperInitializeOrder::RegisterManager<AlphaManager>(HelperInitializeOrder::DIFFICULT_MANAGER);
  EXPECT_EQ(HelperInitializeOrder::Order(), (std::vector<std::string>{"BetaManager", "AlphaManager"}));
  auto* extraObject = SceneObject::Create("Extra");
  // The object is inactive, so its entry in the list comes from the helper and not from its own
  // activation.
  extraObject->SetActive(false);
  auto* extra = extraObject->AddComponent<Extra>();
  auto* order = SceneObject::Create("Order");
  // With the lifecycle suspended, the helper does not run before its list of further initialisers
  // has been filled.
  Lifecycle::Suspend();
  auto* helper = order->AddComponent<HelperInitializeOrder>();
  helper->_anothers.push_back(extra);
  Lifecycle::Resume();
  Lifecycle::ActivateTree(*order);
  // Beta first; its InitCore reaches Alpha, which initialises on demand; Alpha is then skipped.
  EXPECT_EQ(Inits(), (std::vector<std::string>{"Beta", "Alpha", "Extra"}));
  // Alpha was reached twice, through Beta and through the registered order, yet was initialised
  // once.
  EXPECT_EQ(AlphaManager::Instance()->initCount, 1);
}

namespace {
// Counts constructions with an atomic, because a faulty singleton could construct from several
// threads at once.
struct Counted {
  Counted() { ++constructed; }
  static inline std::atomic<int> constructed{0};
};
}  // namespace

TEST_F(SingletonTest, PlainSingletonIsConstructedOnceUnderConcurrentFirstReads) {
  std::vector<std::thread> threads;
  // Each thread writes its own slot, and the slots are compared only after all threads have been
  // joined.
  std::atomic<Counted*> seen[8] = {};
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Singleton<Counted>::Instance(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Counted::constructed.load(), 1);
  for (auto& s : seen) EXPECT_EQ(s.load(), seen[0].load());
}

TEST_F(SingletonTest, DefaultConfigAppliesTheStartUpDefaults) {
  using namespace std::chrono;
  auto t = sys_days{year{2026} / 12 / 23} + hours{5} + minutes{26} + seconds{6} + milliseconds{250};
  // The seed is the plain sum of the date and time parts, milliseconds included: 2348 for this
  // moment.
  EXPECT_EQ(DefaultConfig::SeedOf(t), 2026 + 12 + 23 + 5 + 26 + 6 + 250);
  auto* config = SceneObject::Create("Config");
  Lifecycle::Suspend();
  // Set before activation, because the component applies its fields when it is activated. The
  // frame rate and the sleep setting are left at their defaults.
  config->AddComponent<DefaultConfig>()->_multiTouchEnabled = true;
  Lifecycle::Resume();
  Lifecycle::ActivateTree(*config);
  EXPECT_EQ(PlayerLoop::TargetFrameRate(), 60);
  EXPECT_TRUE(Application::NeverSleep());
  EXPECT_TRUE(Application::MultiTouchEnabled());
  // A new world has no dispatcher, so this one was created by activating the config.
  EXPECT_TRUE(MainThreadDispatcher::HasInstance());
}

TEST_F(SingletonTest, VersionShowsTheBuildVersionInItsText) {
  auto* o = SceneObject::Create("Label");
  // The version component writes into the text on the same object, so that text is added first.
  auto* text = o->AddComponent<Text>();
  Lifecycle::Suspend();
  o->AddComponent<Version>()->_format = "v{0}";
  Lifecycle::Resume();
  Lifecycle::ActivateTree(*o);
  EXPECT_EQ(text->GetText(), "v" + Application::Version());
  // With an empty version the comparison above would pass on "v" alone.
  EXPECT_FALSE(Application::Version().empty());
}
