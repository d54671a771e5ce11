/*
 * Checks copying between components through their reflected fields, and finding or adding
 * components on scene objects. The small component types differ in what they declare in Fields,
 * which decides what a copy can see. The fixture supplies a world and a scene, and the tests build
 * their objects in it. Copies are checked on both sides: the receiver changes, or stays untouched
 * when the types differ, and the other component is only read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/extension/ObjectExtension.h"
#include "framework/extension/SceneObjectExtension.h"

using engine::SceneObject;
using framework::ObjectExtension;
using framework::SceneObjectExtension;

namespace {

class Body : public engine::Component {
  HN_TYPE(Body, engine::Component)

  float _mass = 1.0f;
  std::string _material = "wood";
  std::vector<int> _groups;
  // Fields does not name it, so a copy that works through the visitor cannot reach it.
  int _notDeclared = 0;

  void Fields(engine::FieldVisitor& v) override {
    // The base goes first so that whatever it declares is visited too; a derived type that leaves
    // this call out hides the inherited fields from the visitor.
    Component::Fields(v);
    v("_mass", _mass);
    v("_material", _material);
    v("_groups", _groups);
  }
};

// The same fields under another type.
class OtherBody : public engine::Component {
  HN_TYPE(OtherBody, engine::Component)

  float _mass = 1.0f;
  std::string _material = "wood";
  std::vector<int> _groups;

  void Fields(engine::FieldVisitor& v) override {
    Component::Fields(v);
    v("_mass", _mass);
    v("_material", _material);
    v("_groups", _groups);
  }
};

// Relies on Body::Fields for `_mass`: a copy between two of these carries that field only because
// Fields calls up the chain before adding `_extra`.
class HeavyBody : public Body {
  HN_TYPE(HeavyBody, Body)

  float _extra = 0.0f;
  void Fields(engine::FieldVisitor& v) override {
    Body::Fields(v);
    v("_extra", _extra);
  }
};

class Marker : public engine::Component {
  HN_TYPE(Marker, engine::Component)
};

class ComponentExtensionTest : public ::testing::Test {
 protected:
  // `_world` is a member, so it already exists when SetUp runs and makes the scene.
  void SetUp() override { engine::SceneManager::CreateScene("Test"); }

  engine::World _world;
};

TEST_F(ComponentExtensionTest, GetCopyOfCopiesTheReflectedFieldsOfTheSameType) {
  auto* source = SceneObject::Create("Source")->AddComponent<Body>();
  auto* other = SceneObject::Create("Other")->AddComponent<Body>();
  other->_mass = 7.5f;
  other->_material = "steel";
  other->_groups = {3, 1};
  other->_notDeclared = 9;

  // Despite its name, `source` is the receiver: the first argument is written and returned, the
  // second is read.
  Body& result = ObjectExtension::GetCopyOf(*source, *other);
  EXPECT_EQ(&result, source);
  EXPECT_EQ(source->_mass, 7.5f);
  EXPECT_EQ(source->_material, "steel");
  EXPECT_EQ(source->_groups, (std::vector<int>{3, 1}));
  EXPECT_EQ(source->_notDeclared, 0) << "only declared fields are copied";
  EXPECT_EQ(other->_material, "steel") << "the other one is read only";

  auto* heavy = SceneObject::Create("Heavy")->AddComponent<HeavyBody>();
  auto* heavyOther = SceneObject::Create("HeavyOther")->AddComponent<HeavyBody>();
  heavyOther->_mass = 40.0f;
  heavyOther->_extra = 2.0f;
  ObjectExtension::GetCopyOf(*heavy, *heavyOther);
  EXPECT_EQ(heavy->_mass, 40.0f) << "inherited declared fields come along";
  EXPECT_EQ(heavy->_extra, 2.0f);
}

TEST_F(ComponentExtensionTest, GetCopyOfBetweenDifferentTypesChangesNothing) {
  auto* source = SceneObject::Create("Source")->AddComponent<Body>();
  auto* other = SceneObject::Create("Other")->AddComponent<OtherBody>();
  auto* heavy = SceneObject::Create("Heavy")->AddComponent<HeavyBody>();
  other->_mass = 5.0f;
  other->_material = "glass";
  heavy->_mass = 50.0f;

  EXPECT_EQ(&ObjectExtension::GetCopyOf(*source, *other), source);
  // The casts give both arguments the static type Component, so the decision must come from the
  // runtime type. Body and HeavyBody refuse each other in both directions, although one derives
  // from the other and they share `_mass`.
  ObjectExtension::GetCopyOf(static_cast<engine::Component&>(*source), static_cast<const engine::Component&>(*heavy));
  ObjectExtension::GetCopyOf(static_cast<engine::Component&>(*heavy), static_cast<const engine::Component&>(*source));
  EXPECT_EQ(source->_mass, 1.0f);
  EXPECT_EQ(source->_material, "wood");
  EXPECT_EQ(heavy->_mass, 50.0f);
}

TEST_F(ComponentExtensionTest, GetOrAddComponentAddsOnlyWhenMissing) {
  auto* object = SceneObject::Create("Object");
  Marker* added = SceneObjectExtension::GetOrAddComponent<Marker>(*object);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(SceneObjectExtension::GetOrAddComponent<Marker>(*object), added);
  EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);
  // No plain Body is ever added, so asking for one must find this derived component and not create
  // a second.
  auto* heavy = object->AddComponent<HeavyBody>();
  EXPECT_EQ(SceneObjectExtension::GetOrAddComponent<Body>(*object), heavy) << "a derived component counts";
}

TEST_F(ComponentExtensionTest, GetComponentsInChildrenOnlySkipsTheObjectAndInactiveBranches) {
  auto* root = SceneObject::Create("Root");
  // Hangs a new object below `parent` with the given number of markers, which may be zero.
  auto make = [](const char* name, SceneObject* parent, int markers) {
    auto* o = SceneObject::Create(name, &parent->GetTransform());
    for (int i = 0; i < markers; ++i) o->AddComponent<Marker>();
    return o;
  };
  root->AddComponent<Marker>();
  auto* a = make("A", root, 1);
  auto* a1 = make("A1", a, 1);
  auto* a2 = make("A2", a, 1);
  auto* b = make("B", root, 1);
  make("B1", b, 1);
  auto* c = make("C", root, 0);
  auto* c1 = make("C1", c, 2);
  // A2 drops out by itself. B takes B1 with it, although B1 was never switched off.
  a2->SetActive(false);
  b->SetActive(false);

  // The order is depth first: A, A1, then both markers of C1. The marker on Root is left out, and
  // C, which has none, does not stop the walk from reaching its child.
  std::vector<Marker*> expected{a->GetComponent<Marker>(), a1->GetComponent<Marker>()};
  for (Marker* m : c1->GetComponents<Marker>()) expected.push_back(m);
  EXPECT_EQ(SceneObjectExtension::GetComponentsInChildrenOnly<Marker>(*root), expected);
  EXPECT_TRUE(SceneObjectExtension::GetComponentsInChildrenOnly<Marker>(*a1).empty());
}

}  // namespace
