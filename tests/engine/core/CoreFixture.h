/*
 * Gives core tests a fresh world with one scene, plus a component that logs its lifecycle calls.
 * Recorder's overrides append to the single list returned by Calls(), which a test compares with
 * the order it expects.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace testing_core {

// Being an inline function, its static list is one object shared by every source file that
// includes this header.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Writes every lifecycle call it gets as "<object>.<call>".
class Recorder : public engine::Component {
  HN_TYPE(Recorder, engine::Component)

  int _value = 0;
  engine::Ref<engine::Transform> _target;
  engine::Ref<Recorder> _peer;
  std::vector<float> _weights;

  void Fields(engine::FieldVisitor& v) override {
    // The base class's fields are visited before Recorder's own.
    Component::Fields(v);
    v("_value", _value);
    v("_target", _target);
    v("_peer", _peer);
    v("_weights", _weights);
  }

 protected:
  void Log(const char* what) { Calls().push_back(GetName() + "." + what); }
  void OnCreate() override { Log("OnCreate"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnStart() override { Log("OnStart"); }
  void OnUpdate() override { Log("OnUpdate"); }
  void OnLateUpdate() override { Log("OnLateUpdate"); }
  void OnPhysicsStep() override { Log("OnPhysicsStep"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

// Every test runs in its own world, made before SetUp and dropped after TearDown.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TypeRegistry::Register<Recorder>();
    // The list is static and outlives each test, so entries from the previous one are dropped
    // before the scene is made.
    Calls().clear();
    scene = &engine::SceneManager::CreateScene("Test");
  }

  engine::World _world;
  engine::Scene* scene = nullptr;
};

}  // namespace testing_core
