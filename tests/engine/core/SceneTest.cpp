/*
 * Exercises whole scenes on the CoreTest fixture: copying trees, loading and unloading, saving and
 * reading back, lookups, project layers and sibling order. Recorder is the component that carries
 * the compared fields, and its callbacks leave entries in the shared Calls() list. Asynchronous
 * scene operations finish during PlayerLoop::Step, so a test must step before it reads their
 * result.
 */
#include <fstream>
#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneFile.h"

using namespace engine;
using testing_core::Calls;
using testing_core::CoreTest;
using testing_core::Recorder;

TEST_F(CoreTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheTree) {
  auto* outside = SceneObject::Create("Outside");
  auto* root = SceneObject::Create("Root");
  auto* child = SceneObject::Create("Child", &root->GetTransform());
  child->GetTransform().SetLocalPosition({0, 1, 0});
  auto* a = root->AddComponent<Recorder>();
  auto* b = child->AddComponent<Recorder>();
  a->_value = 7;
  a->_weights = {0.5f, 2.0f};
  a->_target = &child->GetTransform();    // inside: remapped
  a->_peer = b;                           // inside: remapped
  b->_target = &outside->GetTransform();  // outside: kept
  // Disabled on the component alone, so the copy must carry the flag itself and not only the field
  // values.
  b->SetEnabled(false);

  SceneObject* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Root(Clone)");
  auto* ca = copy->GetComponent<Recorder>();
  // Reached by position under the copy, because a search by name could find the original child.
  auto* cb = copy->GetTransform().GetChild(0)->GetSceneObject().GetComponent<Recorder>();
  ASSERT_TRUE(ca && cb);
  EXPECT_NE(ca, a);
  EXPECT_EQ(ca->_value, 7);
  EXPECT_EQ(ca->_weights, (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(ca->_target.Get(), &cb->GetTransform());
  EXPECT_EQ(ca->_peer.Get(), cb);
  EXPECT_EQ(cb->_target.Get(), &outside->GetTransform());
  EXPECT_FALSE(cb->IsEnabled());
  EXPECT_EQ(cb->GetTransform().GetLocalPosition(), Vector3(0, 1, 0));
}

TEST_F(CoreTest, SceneFilesLoadAsyncAdditivelyAndKeepAliveObjectsSurviveSingleLoads) {
  auto folder = std::filesystem::temp_directory_path() / "hn_scene_test";
  std::filesystem::create_directories(folder);
  // The ids are 1 for Floor, 2 for its Recorder and 3 for Post. `_target` refers to 3, which
  // appears later in the document, so references can be resolved only once the whole tree exists.
  // It also names an object where the field wants a Transform, and gets that object's Transform.
  std::ofstream(folder / "Arena.json") << R"({"name": "Arena", "objects": [
      {"name": "Floor", "id": 1, "layer": 3, "transform": {"localPosition": [1, 2, 3], "localEulerAngles": [0, 90, 0]},
       "components": [{"type": "Recorder", "id": 2, "fields": {"_value": 5, "_target": {"ref": 3}, "_peer": {"ref": 1}}}],
       "children": [{"name": "Post", "id": 3, "active": false}]}]})";
  std::ofstream(folder / "Broken.json") << R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})";
  SceneManager::SetSceneFolder(folder);

  auto* keeper = SceneObject::Create("Keeper");
  keeper->AddComponent<Recorder>();
  // Moves the object to the keep-alive scene, which the scene count of 2 further down does not
  // include.
  SceneManager::DontDestroyOnLoad(*keeper);

  auto op = SceneManager::LoadSceneAsync("Arena", ELoadSceneMode::Additive);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(SceneManager::GetSceneByName("Arena"), nullptr);
  // The load takes effect in this step; until then the operation is not done and the scene cannot
  // be found by name.
  PlayerLoop::Step(0.01f);
  ASSERT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Succeeded());
  Scene* arena = SceneManager::GetSceneByName("Arena");
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(SceneManager::SceneCount(), 2);

  SceneObject* floor = SceneObject::Find("Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->GetLayer(), 3);
  // A yaw of 90 degrees turns forward, +Z, to +X. The tolerance absorbs the rounding of the
  // rotation.
  EXPECT_TRUE(Approximately(floor->GetTransform().Forward(), Vector3::Right(), 1e-5f));
  auto* r = floor->GetComponent<Recorder>();
  EXPECT_EQ(r->_value, 5);
  EXPECT_EQ(r->_target.Get(), floor->GetTransform().GetChild(0));
  EXPECT_EQ(r->_peer.Get(), r) << "an object id given for a component field means its component";
  EXPECT_EQ(SceneObject::Find("Post"), nullptr) << "Find sees active objects only";
  // One Recorder is on Keeper and one on Floor, so the search spans all loaded scenes and the
  // keep-alive one.
  EXPECT_EQ(SceneManager::FindObjectsOfType<Recorder>().size(), 2u);

  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Broken", ELoadSceneMode::Additive));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "NoSuchType"));
  EXPECT_EQ(SceneObject::Find("X"), nullptr) << "a failed load leaves nothing behind";

  // Drops the entries made so far, so the OnDestroy found below comes from the unload.
  Calls().clear();
  auto unload = SceneManager::UnloadSceneAsync("Arena");
  PlayerLoop::Step(0.01f);
  EXPECT_TRUE(unload->Succeeded());
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "Floor.OnDestroy"), Calls().end());

  // A builder makes a scene available by name without a file: the folder holds no Built.json, yet
  // LoadScene succeeds.
  SceneManager::RegisterSceneBuilder("Built",
                                     [](Scene& s) { SceneObject::Create("Made", s)->AddComponent<Recorder>(); });
  // A single load replaces the scenes that are open, so the fixture's "Test" goes while Keeper, in
  // the keep-alive scene, remains.
  EXPECT_TRUE(SceneManager::LoadScene("Built", ELoadSceneMode::Single));
  EXPECT_EQ(SceneManager::GetSceneByName("Test"), nullptr);
  EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
  EXPECT_EQ(SceneObject::Find("Keeper")->GetScene(), &SceneManager::KeepAliveScene());
  EXPECT_NE(SceneObject::Find("Made"), nullptr);
  std::filesystem::remove_all(folder);
}

TEST_F(CoreTest, SavedSceneLoadsBackTheSame) {
  auto* o = SceneObject::Create("A");
  o->SetTag("Player");
  o->SetStatic(true);
  o->GetTransform().SetLocalScale({2, 2, 2});
  auto* r = o->AddComponent<Recorder>();
  r->_value = 42;
  r->_peer = r;
  nlohmann::json doc = SceneFile::Save(*scene);
  // The original stays alive beside the loaded copy, so `_peer` equal to `br` proves that the
  // reference was resolved within the new scene and not back to `r`.
  Scene& other = SceneManager::CreateScene("Other");
  ASSERT_TRUE(SceneFile::Load(other, doc));
  SceneObject* back = other.GetRootObjects().at(0);
  EXPECT_EQ(back->GetTag(), "Player");
  EXPECT_TRUE(back->IsStatic());
  EXPECT_EQ(back->GetTransform().GetLocalScale(), Vector3(2, 2, 2));
  auto* br = back->GetComponent<Recorder>();
  EXPECT_EQ(br->_value, 42);
  EXPECT_EQ(br->_peer.Get(), br);
  EXPECT_TRUE(CopyFields(*r, *br));
  // Fields are copied only between matching types; a Transform and a Recorder give false.
  EXPECT_FALSE(CopyFields(o->GetTransform(), *br));
}

TEST_F(CoreTest, SingletonStyleLookupFindsOnlyActiveObjects) {
  auto* a = SceneObject::Create("A");
  a->AddComponent<Recorder>();
  a->SetActive(false);
  EXPECT_EQ(SceneManager::FindObjectOfType<Recorder>(), nullptr);
  // The argument true includes inactive objects in the search.
  EXPECT_NE(SceneManager::FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(CoreTest, ProjectSettingsNameTheGameLayersAndHoldInEveryNewWorld) {
  ASSERT_TRUE(ProjectSettings::Load());
  EXPECT_EQ(Layers::NameToLayer("Environment"), 8);
  EXPECT_EQ(Layers::NameToLayer("People"), 9);
  {
    // A second world, made after the settings were loaded, must start with the same layer names
    // without another Load.
    World fresh;
    EXPECT_EQ(Layers::NameToLayer("People"), 9);
  }
  // A mask has one bit for each layer index: 8 gives 256 and 9 gives 512, together 768.
  EXPECT_EQ(Layers::GetMask({"Environment", "People"}), (1 << 8) | (1 << 9));
  LogCapture log;
  EXPECT_FALSE(ProjectSettings::Load("/nonexistent/Project.json"));
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
}

TEST_F(CoreTest, SiblingOrderMovesLeavesAndParentsAlike) {
  auto* parent = engine::SceneObject::Create("Parent");
  std::vector<engine::SceneObject*> kids;
  for (const char* name : {"A", "B", "C"}) kids.push_back(engine::SceneObject::Create(name, &parent->GetTransform()));
  // Gives B a child, so the moves below cover a node with children as well as leaves.
  engine::SceneObject::Create("Grandchild", &kids[1]->GetTransform());
  // Reads the children afresh at each call and joins their names, so "BCA" means B comes first.
  auto order = [&] {
    std::string s;
    for (int i = 0; i < parent->GetTransform().ChildCount(); ++i)
      s += parent->GetTransform().GetChild(i)->GetSceneObject().GetName();
    return s;
  };
  kids[0]->GetTransform().SetAsLastSibling();  // a leaf: it has no children of its own
  EXPECT_EQ(order(), "BCA");
  // `kids` keeps the order of creation, so kids[1] is still B although B is now first among the
  // siblings.
  kids[1]->GetTransform().SetAsLastSibling();  // a parent
  EXPECT_EQ(order(), "CAB");
  kids[1]->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(order(), "BCA");
}
