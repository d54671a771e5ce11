/*
 * Gives physics tests a fresh world with one scene, short builders for objects and colliders, and
 * a component that records contact and trigger callbacks. SetUp registers the physics types and
 * then creates the scene that the builders fill. A test places its colliders, queries them
 * directly or calls Step, and reads results through HitName or a ContactCounter.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ICollisionListener.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace testing_physics {

// Counts the contact and trigger calls its object gets and remembers the last other collider.
class ContactCounter : public engine::Component, public engine::ICollisionListener, public engine::ITriggerListener {
  HN_TYPE(ContactCounter, engine::Component)

  int collisionEnter = 0;
  int collisionStay = 0;
  int collisionExit = 0;
  int triggerEnter = 0;
  int triggerStay = 0;
  int triggerExit = 0;
  // Reads as none once the collider is destroyed; the handle beside it still tells which one it
  // was.
  engine::Ref<engine::Collider> lastOther;
  engine::ObjectHandle lastOtherHandle;
  engine::Vector3 lastNormal;
  // Written on enter alone, so later stay and exit calls leave the impact velocity readable.
  engine::Vector3 lastRelativeVelocity;
  std::size_t lastContactCount = 0;

  void OnCollisionEnter(const engine::Collision& c) override {
    ++collisionEnter;
    Remember(c);
    lastRelativeVelocity = c.relativeVelocity;
  }
  void OnCollisionStay(const engine::Collision& c) override {
    ++collisionStay;
    Remember(c);
  }
  void OnCollisionExit(const engine::Collision& c) override {
    ++collisionExit;
    Remember(c);
  }
  void OnTriggerEnter(engine::Ref<engine::Collider> other) override {
    ++triggerEnter;
    Remember(other);
  }
  void OnTriggerStay(engine::Ref<engine::Collider> other) override {
    ++triggerStay;
    Remember(other);
  }
  void OnTriggerExit(engine::Ref<engine::Collider> other) override {
    ++triggerExit;
    Remember(other);
  }

 private:
  void Remember(const engine::Collision& c) {
    Remember(c.collider);
    lastContactCount = c.contacts.size();
    // front() on an empty list is undefined, so a collision without contacts sets the count to 0
    // and keeps the earlier normal.
    if (!c.contacts.empty()) lastNormal = c.contacts.front().normal;
  }
  void Remember(engine::Ref<engine::Collider> other) {
    lastOther = other;
    lastOtherHandle = other.Handle();
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Every test runs in a world of its own, dropped (scenes, then physics and navigation) after it.
  engine::World _world;
  void SetUp() override {
    // Has to precede the tests' AddComponent calls, which need the component types registered.
    engine::RegisterPhysicsTypes();
    scene = &engine::SceneManager::CreateScene("Test");
  }

  // Position and layer are set before Box and Sphere add their collider, so the collider is
  // created where the test wants it.
  engine::SceneObject* Object(const std::string& name, engine::Vector3 position, int layer = 0) {
    engine::SceneObject* o = engine::SceneObject::Create(name, *scene);
    o->GetTransform().SetPosition(position);
    o->SetLayer(layer);
    return o;
  }
  // The size is the full edge length: a unit box at z = 5 has its near face at z = 4.5.
  engine::BoxCollider* Box(const std::string& name, engine::Vector3 position,
                           engine::Vector3 size = engine::Vector3::One(), int layer = 0) {
    auto* box = Object(name, position, layer)->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
  }
  engine::SphereCollider* Sphere(const std::string& name, engine::Vector3 position, float radius = 0.5f,
                                 int layer = 0) {
    auto* sphere = Object(name, position, layer)->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(radius);
    return sphere;
  }
  // One frame of exactly one physics step.
  static void Step(int frames = 1) { engine::PlayerLoop::StepFrames(frames, engine::Time::FixedDeltaTime()); }

  // Turns a query result into text that compares easily: "none" for a miss, "destroyed" for a hit
  // whose collider has since gone, otherwise the object's name.
  static std::string HitName(const std::optional<engine::RaycastHit>& hit) {
    if (!hit) return "none";
    return hit->collider ? hit->collider->GetSceneObject().GetName() : "destroyed";
  }

  // Borrowed from the SceneManager, not owned; set in SetUp.
  engine::Scene* scene = nullptr;
};

}  // namespace testing_physics
