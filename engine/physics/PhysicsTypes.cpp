/*
 * Hands the collider, rigidbody and joint classes to TypeRegistry in a single Register call; a new
 * physics component type has to join that template list, or this function does not register it.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

void RegisterPhysicsTypes() {
  TypeRegistry::Register<Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, Joint,
                         FixedJoint, HingeJoint, SpringJoint>();
}

}  // namespace engine
