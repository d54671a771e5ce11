#include "engine/physics/PrimitiveRaycast.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {

namespace {

// Box centred at the origin: the entry distance and the face's normal.
bool Box(const btVector3& h, const btVector3& o, const btVector3& d, float length, float& t, btVector3& n) {
  float enter = -BT_LARGE_FLOAT;
  float leave = BT_LARGE_FLOAT;
  int axis = -1;
  float side = 0.0f;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < -h[a] || o[a] > h[a]) return false;
      continue;
    }
    const float inv = 1.0f / d[a];
    float t0 = (-h[a] - o[a]) * inv;
    float t1 = (h[a] - o[a]) * inv;
    float s = -1.0f;  // the face met first is the -a one when travelling up the axis
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1.0f;
    }
    if (t0 > enter) {
      enter = t0;
      axis = a;
      side = s;
    }
    if (t1 < leave) leave = t1;
    if (enter > leave) return false;
  }
  if (axis < 0 || enter < 0.0f || enter > length) return false;  // inside, behind or too far
  t = enter;
  n.setValue(0, 0, 0);
  n[axis] = side;
  return true;
}

bool Sphere(const btVector3& centre, float r, const btVector3& o, const btVector3& d, float length, float& t,
            btVector3& n) {
  const btVector3 m = o - centre;
  const float c = m.length2() - r * r;
  if (c <= 0.0f) return false;  // starts inside
  const float b = m.dot(d);
  if (b > 0.0f) return false;  // outside and heading away
  const float disc = b * b - c;
  if (disc < 0.0f) return false;
  const float hit = -b - std::sqrt(disc);
  if (hit < 0.0f || hit > length) return false;
  t = hit;
  n = (m + d * hit) / r;
  return true;
}

// Capsule along `axis` with cap centres at -half and +half.
bool Capsule(int axis, float half, float r, const btVector3& o, const btVector3& d, float length, float& t,
             btVector3& n) {
  btVector3 a(0, 0, 0);
  a[axis] = -half;
  const btVector3 b = -a;
  // Starting inside: the origin is within r of the segment.
  const float along = btClamped(o[axis], -half, half);
  btVector3 nearest(0, 0, 0);
  nearest[axis] = along;
  if ((o - nearest).length2() <= r * r) return false;

  bool found = false;
  float best = length;
  btVector3 bestNormal;
  // The side: the infinite cylinder, kept where it lies between the caps.
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  const float qa = d[u] * d[u] + d[v] * d[v];
  if (qa > 1e-12f) {
    const float qb = o[u] * d[u] + o[v] * d[v];
    const float qc = o[u] * o[u] + o[v] * o[v] - r * r;
    const float disc = qb * qb - qa * qc;
    if (disc >= 0.0f) {
      const float hit = (-qb - std::sqrt(disc)) / qa;
      const float at = o[axis] + d[axis] * hit;
      if (hit >= 0.0f && hit <= best && at >= -half && at <= half) {
        found = true;
        best = hit;
        bestNormal = o + d * hit;
        bestNormal[axis] = 0.0f;
        bestNormal /= r;
      }
    }
  }
  // The caps.
  for (const btVector3& centre : {a, b}) {
    float hit = 0.0f;
    btVector3 normal;
    if (Sphere(centre, r, o, d, best, hit, normal) && hit <= best) {
      found = true;
      best = hit;
      bestNormal = normal;
    }
  }
  if (!found) return false;
  t = best;
  n = bestNormal;
  return true;
}

}  // namespace

PrimitiveRaycast::EResult PrimitiveRaycast::Cast(const btCollisionShape& shape, const btTransform& pose,
                                                 const btVector3& origin, const btVector3& direction, float length,
                                                 float& distance, btVector3& normal) {
  const int type = shape.getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
    return EResult::Unsupported;
  // Into the shape's frame; rotations keep the direction unit length and distances as they are.
  const btVector3 o = pose.invXform(origin);
  const btVector3 d = pose.getBasis().transpose() * direction;
  btVector3 n;
  float t = 0.0f;
  bool hit = false;
  switch (type) {
    case BOX_SHAPE_PROXYTYPE:
      hit = Box(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), o, d, length, t, n);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = Sphere(btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius(), o, d, length, t, n);
      break;
    default: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      hit = Capsule(capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius(), o, d, length, t, n);
      break;
    }
  }
  if (!hit) return EResult::Miss;
  distance = t;
  normal = pose.getBasis() * n;
  return EResult::Hit;
}

}  // namespace engine
