#pragma once
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"
#include "engine/physics/EQueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// The physics world's settings and its queries. Layer masks are 32-bit: bit n stands for layer n,
// -1 for every layer. Queries see only colliders that are enabled on active objects, on a layer of
// the mask; triggers only when asked (EQueryTriggerInteraction). They look at the scene as it is
// now: objects moved since the last step are brought up to date first (see SetAutoSyncTransforms).
//
// Rays and casts do not hit colliders their origin starts inside; the All and NonAlloc forms of
// the shape casts report colliders that the shape overlaps at its start at distance 0, with the
// normal against the direction. Results of the All and NonAlloc forms come nearest first, one hit
// per collider; NonAlloc forms keep the nearest that fit in the caller's buffer and return how many
// they wrote, without allocating once warm.
class Physics {
 public:
  static constexpr int ALL_LAYERS = -1;
  static constexpr int IGNORE_RAYCAST_LAYER = 2;
  // Every layer but "Ignore Raycast": the default of every query.
  static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);
  static constexpr Vector3 DEFAULT_GRAVITY = Vector3(0.0f, -9.81f, 0.0f);
  static constexpr float INF = Mathf::INFINITY_F;
  using Trigger = EQueryTriggerInteraction;

  static Vector3 GetGravity();
  static void SetGravity(Vector3 gravity);
  // Whether queries asked with UseGlobal see triggers; off by default.
  static bool GetQueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // On by default: every query first takes the current transforms into the world.
  static bool GetAutoSyncTransforms();
  static void SetAutoSyncTransforms(bool autoSync);
  // Takes moved transforms and changed colliders into the world now.
  static void SyncTransforms();
  // Back to the defaults (every world starts with them).
  static void ResetSettings();

  // Rays. The direction need not be unit length; a zero direction hits nothing.
  static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = INF,
                                           int layerMask = DEFAULT_RAYCAST_LAYERS,
                                           Trigger triggers = Trigger::UseGlobal);
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = INF,
                                           int layerMask = DEFAULT_RAYCAST_LAYERS,
                                           Trigger triggers = Trigger::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = INF,
                                            int layerMask = DEFAULT_RAYCAST_LAYERS,
                                            Trigger triggers = Trigger::UseGlobal);
  static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance = INF,
                             int layerMask = DEFAULT_RAYCAST_LAYERS, Trigger triggers = Trigger::UseGlobal);
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = INF,
                             int layerMask = DEFAULT_RAYCAST_LAYERS, Trigger triggers = Trigger::UseGlobal);

  // A sphere of `radius` swept from `origin`; the hit point is where it first touches.
  static std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance = INF,
                                              int layerMask = DEFAULT_RAYCAST_LAYERS,
                                              Trigger triggers = Trigger::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance = INF,
                                               int layerMask = DEFAULT_RAYCAST_LAYERS,
                                               Trigger triggers = Trigger::UseGlobal);
  static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance = INF, int layerMask = DEFAULT_RAYCAST_LAYERS,
                                Trigger triggers = Trigger::UseGlobal);

  // A capsule whose cap centres are `point1` and `point2`, swept along `direction`.
  static std::optional<RaycastHit> CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                               float maxDistance = INF, int layerMask = DEFAULT_RAYCAST_LAYERS,
                                               Trigger triggers = Trigger::UseGlobal);
  static std::vector<RaycastHit> CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                                float maxDistance = INF, int layerMask = DEFAULT_RAYCAST_LAYERS,
                                                Trigger triggers = Trigger::UseGlobal);
  static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance = INF,
                                 int layerMask = DEFAULT_RAYCAST_LAYERS, Trigger triggers = Trigger::UseGlobal);

  // Colliders touching or inside a shape, each once. The pointers are good until the next
  // structural change of the scene.
  static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = ALL_LAYERS,
                                              Trigger triggers = Trigger::UseGlobal);
  static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask = ALL_LAYERS, Trigger triggers = Trigger::UseGlobal);
  static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation = Quaternion::Identity(), int layerMask = ALL_LAYERS,
                                           Trigger triggers = Trigger::UseGlobal);
  static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation = Quaternion::Identity(), int layerMask = ALL_LAYERS,
                                Trigger triggers = Trigger::UseGlobal);
  static std::vector<Collider*> OverlapCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask = ALL_LAYERS,
                                               Trigger triggers = Trigger::UseGlobal);
  static int OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius, std::span<Collider*> results,
                                    int layerMask = ALL_LAYERS, Trigger triggers = Trigger::UseGlobal);
  static bool CheckSphere(Vector3 position, float radius, int layerMask = DEFAULT_RAYCAST_LAYERS,
                          Trigger triggers = Trigger::UseGlobal);
  static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::Identity(),
                       int layerMask = DEFAULT_RAYCAST_LAYERS, Trigger triggers = Trigger::UseGlobal);
  static bool CheckCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask = DEFAULT_RAYCAST_LAYERS,
                           Trigger triggers = Trigger::UseGlobal);
};

}  // namespace engine
