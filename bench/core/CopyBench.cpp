// Costs of copying object trees: Instantiate of a live character-like tree and of a template.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Three component kinds a character carries: a few numbers, texts, vectors and references into the
// tree (to a bone, to a sibling component).
class BenchBone : public Component {
  HN_TYPE(BenchBone, Component)
  float _weight = 1.0f;
  Vector3 _axis{0.0f, 1.0f, 0.0f};
  Quaternion _rest = Quaternion::Identity();
  Ref<Transform> _parentBone;
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v("_weight", _weight);
    v("_axis", _axis);
    v("_rest", _rest);
    v("_parentBone", _parentBone);
  }
};

class BenchLook : public Component {
  HN_TYPE(BenchLook, Component)
  Color _tint = Color::White();
  std::string _label = "part";
  int _layerMask = 0;
  bool _castShadows = true;
  std::vector<float> _lods{1.0f, 0.5f, 0.25f};
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v("_tint", _tint);
    v("_label", _label);
    v("_layerMask", _layerMask);
    v("_castShadows", _castShadows);
    v("_lods", _lods);
  }
};

class BenchDriver : public Component {
  HN_TYPE(BenchDriver, Component)
  float _speed = 3.5f;
  double _cooldown = 0.25;
  Ref<BenchBone> _bone;
  Ref<SceneObject> _root;
  Ref<BenchLook> _look;
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v("_speed", _speed);
    v("_cooldown", _cooldown);
    v("_bone", _bone);
    v("_root", _root);
    v("_look", _look);
  }
};

// A root and 19 children in up to six levels (hips, spine, chest, head, arms, legs, hands, feet, a gun),
// each with two or three components, several of which point at other objects of the tree.
SceneObject* BuildCharacter() {
  SceneObject* root = SceneObject::Create("Cowboy");
  std::vector<SceneObject*> all{root};
  auto add = [&](const char* name, SceneObject* parent) {
    SceneObject* o = SceneObject::Create(name, &parent->GetTransform());
    o->GetTransform().SetLocalPosition({0.0f, 0.3f, 0.05f});
    all.push_back(o);
    return o;
  };
  SceneObject* hips = add("Hips", root);
  SceneObject* spine = add("Spine", hips);
  SceneObject* chest = add("Chest", spine);
  add("Neck", chest);
  add("Head", all.back());
  add("Hat", all.back());
  for (const char* side : {"L", "R"}) {
    SceneObject* shoulder = add((std::string("Shoulder") + side).c_str(), chest);
    SceneObject* arm = add((std::string("Arm") + side).c_str(), shoulder);
    add((std::string("Hand") + side).c_str(), arm);
    SceneObject* leg = add((std::string("Leg") + side).c_str(), hips);
    SceneObject* knee = add((std::string("Knee") + side).c_str(), leg);
    add((std::string("Foot") + side).c_str(), knee);
  }
  add("Gun", all.back());
  for (std::size_t i = 0; i < all.size(); ++i) {
    SceneObject* o = all[i];
    auto* bone = o->AddComponent<BenchBone>();
    if (Transform* p = o->GetTransform().GetParent()) bone->_parentBone = Ref<Transform>(p);
    auto* look = o->AddComponent<BenchLook>();
    look->_label = o->GetName();
    if (i % 2 == 0) {
      auto* driver = o->AddComponent<BenchDriver>();
      driver->_bone = Ref<BenchBone>(bone);
      driver->_root = Ref<SceneObject>(root);
      driver->_look = Ref<BenchLook>(look);
    }
  }
  return root;
}

int CountObjects(const SceneObject& o) {
  int n = 1;
  for (const auto& c : o.Children()) n += CountObjects(*c);
  return n;
}

void FreshScene() {
  TypeRegistry::Register<BenchBone, BenchLook, BenchDriver>();
  SceneManager::CreateScene("Bench");
}

// Instantiate of a live 20-object character; the copies are destroyed outside the timing.
void BM_InstantiateCharacter(benchmark::State& state) {
  engine::World world;
  FreshScene();
  SceneObject* original = BuildCharacter();
  state.counters["objects"] = CountObjects(*original);
  std::vector<SceneObject*> copies;
  for (auto _ : state) {
    SceneObject* copy = Instantiate(*original);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    Lifecycle::DestroyImmediate(*copy);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateCharacter)->Unit(benchmark::kMicrosecond);

// The same character kept as a template and instantiated from it.
void BM_TemplateInstantiateCharacter(benchmark::State& state) {
  engine::World world;
  FreshScene();
  SceneObject* original = BuildCharacter();
  auto tmpl = Template::FromJson("Cowboy", SceneFile::SaveTree(*original));
  Lifecycle::DestroyImmediate(*original);
  for (auto _ : state) {
    SceneObject* copy = tmpl->Instantiate();
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    Lifecycle::DestroyImmediate(*copy);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TemplateInstantiateCharacter)->Unit(benchmark::kMicrosecond);

// 200 further registered types, as many as the engine, framework and game register together.
template <int I>
class Filler : public Component {
 public:
  static const TypeInfo& StaticType() {
    static const std::string name = "Filler" + std::to_string(I);
    static const TypeInfo info = TypeInfo::Make<Filler, Component>(name.c_str());
    return info;
  }
};
template <int... I>
void RegisterFillers(std::integer_sequence<int, I...>) {
  (TypeRegistry::Register(Filler<I>::StaticType()), ...);
}

// Finding a component type by name, as a scene load does for every component: the last of ~200.
void BM_TypeLookup(benchmark::State& state) {
  engine::World world;
  FreshScene();
  RegisterFillers(std::make_integer_sequence<int, 200>());
  for (auto _ : state) benchmark::DoNotOptimize(TypeRegistry::Find("Filler199"));
}
BENCHMARK(BM_TypeLookup);

}  // namespace
