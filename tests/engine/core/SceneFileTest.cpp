/*
 * Tests that JSON scene documents are read, refused, saved and copied correctly, through a Sheet
 * component with a field for each kind of value the reader checks. The fixture gives a test its
 * own empty folder as asset root, a loader for Note text files and a cleared asset cache. Most
 * tests hand a fields object to LoadSheet, which wraps it in a one-object document, loads it into
 * the fixture's scene and returns the new component. They then compare its fields, the errors a
 * LogCapture recorded, or the JSON that SaveFields writes. The later tests copy live trees and
 * check the order of the type registry.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Assets.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

using namespace engine;
using nlohmann::json;
using testing_core::CoreTest;
using testing_core::Recorder;

namespace sftest {

// The values leave a gap between 1 and 5 so that a valid number without a name exists: the
// enumeration test casts 3 to this type.
enum class EGait { Walk = 0, Trot = 1, Gallop = 5 };
// Gives the values the names used in saved files. EPlain below has no such line, so it is read and
// written as a number.
HN_ENUM_NAMES(EGait, Walk, Trot, Gallop)
enum class EPlain { A, B };

// An asset kind the test defines: a text file.
struct Note {
  std::string text;
};

// A component with one field of each kind the reader has to police.
class Sheet : public Component {
  HN_TYPE(Sheet, Component)

  int _count = 3;
  int _points = 4;  // a count something is allocated by, bounded
  // Narrowing without a range check would turn 300 into 44 and -1 into 255, so the default of 7
  // shows whether the reader checked first.
  std::uint8_t _small = 7;
  bool _flag = false;
  float _speed = 1.0f;
  Vector2Int _cell{1, 1};
  EGait _gait = EGait::Walk;
  // Starts at B so that reading 0, which is A, is a visible change.
  EPlain _plain = EPlain::B;
  AssetRef<Note> _note;
  Ref<Transform> _target;

  // Loading, saving and copying all go through this one list, and the strings are the keys in the
  // JSON. A field left out here would be neither saved nor copied.
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v("_count", _count);
    // The bound is inclusive: 100 loads, 101 is refused.
    v("_points", _points, {.max = 100});
    v("_small", _small);
    v("_flag", _flag);
    v("_speed", _speed);
    v("_cell", _cell);
    v("_gait", _gait);
    v("_plain", _plain);
    v("_note", _note);
    v("_target", _target);
  }
};

}  // namespace sftest

using sftest::EGait;
using sftest::Note;
using sftest::Sheet;

namespace {

class SceneFileTest : public CoreTest {
 protected:
  void SetUp() override {
    // The base runs first. The registry test expects Recorder to come before Sheet, so Sheet must
    // not be registered ahead of it.
    CoreTest::SetUp();
    TypeRegistry::Register<Sheet>();
    // ctest runs the tests of this file at the same time: each has its own folder.
    folder = std::filesystem::temp_directory_path() /
             (std::string("hn_scenefile_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted earlier run may have left, so the test starts with no files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "notes");
    Assets::SetRoot(folder);
    // The folder and extension complete a short name: "Tune" becomes "notes/Tune.txt". The loader
    // keeps only the first line of the file, without its line break.
    AssetCache::RegisterLoader<Note>("note", "notes", ".txt", [](const std::filesystem::path& file) {
      std::ifstream in(file);
      auto n = std::make_shared<Note>();
      std::getline(in, n->text);
      return n;
    });
    // Two tests write different text to notes/Tune.txt. When they run in one process, a Note
    // cached by the first must not answer for the second.
    AssetCache::Clear();
  }
  // Undoes SetUp in reverse: cached assets and the asset root go before the folder they refer to,
  // and the base comes last.
  void TearDown() override {
    AssetCache::Clear();
    Assets::SetRoot({});
    std::filesystem::remove_all(folder);
    CoreTest::TearDown();
  }
  // Loads one object with a Sheet whose fields are `fields`; returns the Sheet or none.
  Sheet* LoadSheet(const std::string& fields) {
    // The text is joined before parsing, so `fields` must be a complete JSON object; malformed
    // text makes json::parse throw instead of returning none.
    json doc = json::parse(R"({"objects": [{"name": "S", "id": 1, "components": [{"type": "Sheet", "fields": )" +
                           fields + "}]}]}");
    // None means the whole document was refused. A refused field value still lets the load
    // succeed, which is why the tests can assert a Sheet and then look for the error.
    if (!SceneFile::Load(*scene, doc)) return nullptr;
    // Repeated calls add roots to the same scene, so the object just loaded is the last one, not
    // the first.
    return scene->GetRootObjects().back()->GetComponent<Sheet>();
  }
  std::filesystem::path folder;
};

// Each bad value is refused with an error naming the field; the field keeps its value and the
// rest of the document loads.
TEST_F(SceneFileTest, FieldValuesTheFieldCannotHoldAreRefusedByName) {
  struct Case {
    const char* fields;
    const char* field;
  };
  // The numbers sit beyond what each type holds. An int ends at 2147483647, so 3000000000 does not
  // fit, and 18446744073709551615 would become -1 if it were merely cut to 32 bits. 1e300 is
  // finite as a double but too large for a float or an int. The handle cases cover an empty list,
  // a short list, a wrong type and numbers out of range.
  const Case cases[] = {
      {R"({"_target": {"handle": []}})", "_target"},
      {R"({"_target": {"handle": [1]}})", "_target"},
      {R"({"_target": {"handle": "x"}})", "_target"},
      {R"({"_target": {"handle": [-1, 1e300]}})", "_target"},
      {R"({"_target": {"ref": 1e300}})", "_target"},
      {R"({"_target": {"ref": "one"}})", "_target"},
      {R"({"_count": 1e300})", "_count"},
      {R"({"_count": 3000000000})", "_count"},
      {R"({"_count": 18446744073709551615})", "_count"},
      {R"({"_points": 101})", "_points"},
      {R"({"_points": 3000000000})", "_points"},
      {R"({"_small": 300})", "_small"},
      {R"({"_small": -1})", "_small"},
      {R"({"_speed": 1e300})", "_speed"},
      {R"({"_cell": [1e300, 2]})", "_cell"},
      {R"({"_gait": "Canter"})", "_gait"},
      {R"({"_gait": 1e300})", "_gait"},
      {R"({"_note": 5})", "_note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // A new capture for each case, so an error logged by one case cannot satisfy the next.
    LogCapture log;
    Sheet* s = LoadSheet(c.fields);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, std::string("field \"") + c.field + "\""))
        << "the error names the field";
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "Sheet on \"S\"")) << "and the component";
    // All these defaults are checked in every case, so a refused value that disturbed a
    // neighbouring field would show too.
    EXPECT_EQ(s->_count, 3);
    EXPECT_EQ(s->_points, 4);
    EXPECT_EQ(s->_small, 7);
    EXPECT_EQ(s->_speed, 1.0f);
    EXPECT_EQ(s->_cell, Vector2Int(1, 1));
    EXPECT_EQ(s->_gait, EGait::Walk);
    EXPECT_FALSE(s->_target);
  }
  // A huge number for a flag is a true value, not undefined behaviour.
  Sheet* s = LoadSheet(R"({"_flag": 1e300, "_speed": 3e38, "_points": 100})");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->_flag);
  // 3e38 is just below the largest float, about 3.4e38, so it loads where 1e300 was refused.
  EXPECT_EQ(s->_speed, 3e38f);
  EXPECT_EQ(s->_points, 100) << "a bound is a limit, not a refusal of the limit itself";
}

// Object-level keys that cannot be what they say refuse the document (nothing is left behind),
// except a layer, which stays 0 with an error as SetLayer does.
TEST_F(SceneFileTest, BadObjectKeysAndOverDeepTreesAreClearErrors) {
  // Each document is paired with the quoted key that its error must mention.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"objects": [{"name": "X", "id": 1e300}]})", "\"id\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "Sheet", "id": -1e300}]}]})", "\"id\""},
      {R"({"objects": [{"name": "X", "active": "yes"}]})", "\"active\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "Sheet", "enabled": []}]}]})", "\"enabled\""},
      {R"({"objects": [{"name": "X", "children": 3}]})", "\"children\""},
      {R"({"objects": [{"name": "X", "components": {}}]})", "\"components\""},
      {R"({"objects": [{"name": 7}]})", "\"name\""},
  };
  for (const auto& [text, key] : refused) {
    SCOPED_TRACE(text);
    LogCapture log;
    EXPECT_FALSE(SceneFile::Load(*scene, json::parse(text)));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, key));
    // The cases share one scene, so an object left behind by a refused document would fail here.
    EXPECT_TRUE(scene->GetRootObjects().empty());
  }
  LogCapture log;
  ASSERT_TRUE(SceneFile::Load(*scene, json::parse(R"({"objects": [{"name": "L", "layer": 1e300}]})")));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "\"layer\""));
  EXPECT_EQ(scene->GetRootObjects().at(0)->GetLayer(), 0);

  // 50,000 levels in a 1.3 MB file: the parser survives it, the loader refuses it before recursing.
  auto deep = [](int depth) {
    // Builds `depth` objects, each the only child of the one before. deep(1) gives {"objects":
    // [{"name": "N", "children": []}]}, so the depth counts objects, with the root as level 1.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
  };
  // The unnamed stream closes at the end of this statement, so the text is fully on disk before
  // LoadFile opens it.
  std::ofstream(folder / "Deep.json") << deep(50000);
  log.Clear();
  // A second scene is needed because the fixture's scene already holds "L", and the check below
  // expects no roots.
  Scene& other = SceneManager::CreateScene("Deep");
  EXPECT_FALSE(SceneFile::LoadFile(other, folder / "Deep.json"));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "nested deeper than 256 levels"));
  EXPECT_TRUE(other.GetRootObjects().empty());
  // Pins the limit from both sides: exactly MAX_TREE_DEPTH levels load, one more is refused.
  EXPECT_TRUE(SceneFile::Load(other, json::parse(deep(SceneFile::MAX_TREE_DEPTH))));
  EXPECT_FALSE(SceneFile::Load(other, json::parse(deep(SceneFile::MAX_TREE_DEPTH + 1))));
}

TEST_F(SceneFileTest, EnumerationsAreWrittenByNameAndReadByNameOrNumber) {
  Sheet* s = LoadSheet(R"({"_gait": "Gallop", "_plain": 0})");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->_gait, EGait::Gallop);
  EXPECT_EQ(s->_plain, sftest::EPlain::A);
  json saved = SceneFile::SaveFields(*s);
  EXPECT_EQ(saved["_gait"], "Gallop");
  EXPECT_EQ(saved["_plain"], 0) << "an enumeration without names keeps its number";
  // The inner pair starts with a string, so nlohmann builds the object {"_gait": 1} from these
  // braces, not an array.
  SceneFile::LoadFields(*s, {{"_gait", 1}});
  EXPECT_EQ(s->_gait, EGait::Trot) << "files written before names were given still read";
  s->_gait = static_cast<EGait>(3);
  EXPECT_EQ(SceneFile::SaveFields(*s)["_gait"], 3) << "a value without a name is written as its number";
}

TEST_F(SceneFileTest, AssetFieldsLoadOnceByPathAndAMissingFileNamesFileAndField) {
  std::ofstream(folder / "notes" / "Tune.txt") << "la la";
  // The counter may already hold reads from earlier tests in this process, so only differences
  // from this value are compared.
  std::size_t before = AssetCache::FilesRead();
  Sheet* a = LoadSheet(R"({"_note": "notes/Tune.txt"})");
  Sheet* b = LoadSheet(R"({"_note": "Tune"})");  // a short name gets the kind's folder and extension
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->_note);
  EXPECT_EQ(a->_note->text, "la la");
  EXPECT_EQ(a->_note.Shared(), b->_note.Shared());
  EXPECT_EQ(b->_note.Path(), "notes/Tune.txt");
  EXPECT_EQ(AssetCache::FilesRead() - before, 1u) << "loaded once";
  EXPECT_EQ(SceneFile::SaveFields(*b)["_note"], "notes/Tune.txt");

  LogCapture log;
  Sheet* c = LoadSheet(R"({"_note": {"asset": "notes/Gone.txt"}})");
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->_note);
  // With exactly one error logged, the file and the field checked below must both be named in that
  // same message.
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "Gone.txt"));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "\"_note\""));
  EXPECT_EQ(SceneFile::SaveFields(*c)["_note"], "notes/Gone.txt") << "saving again keeps the path";

  SceneObject* copy = Instantiate(a->GetSceneObject());
  EXPECT_EQ(copy->GetComponent<Sheet>()->_note.Shared(), a->_note.Shared()) << "a copy shares the asset";
  // The second read is the attempt at Gone.txt, which counts although it failed; the total was 1
  // before it, so nothing is left for the copy.
  EXPECT_EQ(AssetCache::FilesRead() - before, 2u) << "the copy read no file";
}

// Copies are made from typed field records: every kind of field, internal references remapped,
// outside ones kept; a template's later copies (from its prototype) equal its first.
TEST_F(SceneFileTest, CopiesAndTemplateCopiesCarryEveryFieldAndRemapReferences) {
  std::ofstream(folder / "notes" / "Tune.txt") << "la";
  auto* outside = SceneObject::Create("Outside");
  auto* root = SceneObject::Create("Root");
  root->SetLayer(4);
  root->SetTag("Player");
  root->SetStatic(true);
  auto* child = SceneObject::Create("Child", &root->GetTransform());
  child->SetActive(false);
  child->GetTransform().SetLocalPosition({0, 2, 0});
  auto* s = root->AddComponent<Sheet>();
  // The values set from here on differ from the defaults, so a field that a copy skips fails its
  // check. 200 also exceeds the range of a signed byte.
  s->_count = -12;
  s->_small = 200;
  s->_flag = true;
  s->_speed = 0.5f;
  s->_cell = {4, -5};
  s->_gait = EGait::Trot;
  s->_note = AssetRef<Note>::Load("Tune");
  s->_target = &child->GetTransform();
  auto* r = child->AddComponent<Recorder>();
  // A reference to itself must become the copy's reference to the copy, while the one to `outside`
  // on the next line must stay as it is.
  r->_peer = r;
  r->_target = &outside->GetTransform();
  r->_weights = {1.0f, 2.0f, 3.0f};
  r->SetEnabled(false);

  // Shared by all the ways of copying below. The ASSERT macros return from this lambda only, so
  // after a failure the test goes on to the next copy.
  auto check = [&](SceneObject* copy) {
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLayer(), 4);
    EXPECT_EQ(copy->GetTag(), "Player");
    EXPECT_TRUE(copy->IsStatic());
    auto* cs = copy->GetComponent<Sheet>();
    SceneObject& cchild = copy->GetTransform().GetChild(0)->GetSceneObject();
    auto* cr = cchild.GetComponent<Recorder>();
    ASSERT_TRUE(cs && cr);
    EXPECT_FALSE(cchild.ActiveSelf());
    EXPECT_EQ(cchild.GetTransform().GetLocalPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(cs->_count, -12);
    EXPECT_EQ(cs->_small, 200);
    EXPECT_TRUE(cs->_flag);
    EXPECT_EQ(cs->_speed, 0.5f);
    EXPECT_EQ(cs->_cell, Vector2Int(4, -5));
    EXPECT_EQ(cs->_gait, EGait::Trot);
    EXPECT_EQ(cs->_note.Shared(), s->_note.Shared());
    EXPECT_EQ(cs->_target.Get(), &cchild.GetTransform());
    EXPECT_EQ(cr->_peer.Get(), cr);
    EXPECT_EQ(cr->_target.Get(), &outside->GetTransform());
    EXPECT_EQ(cr->_weights, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(cr->IsEnabled());
  };
  check(Instantiate(*root));

  // This path goes through JSON instead of the live tree, so even the reference to `outside` has
  // to survive being written and read back.
  auto tmpl = Template::FromJson("Root", SceneFile::SaveTree(*root));
  check(tmpl->Instantiate());
  // The given pose applies to the root alone; the child's local position stays (0, 2, 0), so the
  // same check still holds.
  SceneObject* second = tmpl->Instantiate(Vector3(5, 0, 0), Quaternion::Euler({0, 90, 0}));
  check(second);
  EXPECT_EQ(second->GetTransform().GetPosition(), Vector3(5, 0, 0));
  // Changes the original after the template was made. The next copy must still have -12.
  s->_count = 99;
  check(tmpl->Instantiate());  // the prototype is the template's, not the original's

  auto* plain = SceneObject::Create("Plain")->AddComponent<Sheet>();
  EXPECT_TRUE(CopyFields(*plain, *s));
  EXPECT_EQ(plain->_count, 99);
  EXPECT_EQ(plain->_target.Get(), &child->GetTransform()) << "CopyFields keeps references as they are";
}

TEST_F(SceneFileTest, TypesAreFoundByNameAndKeepTheirRegistrationOrder) {
  const auto& all = TypeRegistry::All();
  // Gives a type's index in registration order.
  auto at = [&](const TypeInfo& t) { return std::find(all.begin(), all.end(), &t) - all.begin(); };
  EXPECT_LT(at(Recorder::StaticType()), at(Sheet::StaticType()));
  std::size_t n = all.size();
  // Names the two types in the opposite order, so a registry that moved or added entries on
  // repeated registration would be caught.
  TypeRegistry::Register<Sheet, Recorder>();
  EXPECT_EQ(TypeRegistry::All().size(), n) << "registering again changes nothing";
  EXPECT_EQ(TypeRegistry::Find("Sheet"), &Sheet::StaticType());
  // A prefix of a registered name is not a match.
  EXPECT_EQ(TypeRegistry::Find("Shee"), nullptr);
  auto assignable = TypeRegistry::AssignableTo(Component::StaticType());
  EXPECT_LT(std::find(assignable.begin(), assignable.end(), &Recorder::StaticType()),
            std::find(assignable.begin(), assignable.end(), &Sheet::StaticType()));
}

}  // namespace
