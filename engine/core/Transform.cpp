/*
 * Stores a pose relative to the parent and derives the world pose from the chain of parents; the
 * world setters convert back to local values through the parent. Local changes go through
 * MarkDirty, which advances a counter shared by all transforms, and the next matrix read then has
 * Resolve walk up the parents and rebuild only what is stale. World rotation and scale are
 * multiplied up from the local values, without the matrix.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace engine {

Transform::Transform() { _receivesCalls = false; }

std::uint64_t Transform::ChangeVersion() const {
  // Versions only grow, so under the same ancestors the sum rises with a change at any level: 3 +
  // 5 + 2 = 10 becomes 11 when the root moves.
  std::uint64_t v = _version;
  for (Transform* p = GetParent(); p; p = p->GetParent()) v += p->_version;
  return v;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
  if (_checkedEpoch != _epoch) Resolve();
  return _world;
}

void Transform::Resolve() const {
  const Transform* parent = GetParent();
  std::uint64_t parentStamp = 0;
  if (parent) {
    parent->LocalToWorldMatrix();
    parentStamp = parent->_worldStamp;
  }
  // Stamps are unique, so a new parent (or none) never passes for the one the matrix was built on.
  if (_localDirty || parentStamp != _parentStamp || _worldStamp == 0) {
    // The parent was resolved above, so its matrix is current. If its stamp went from 7 to 9, the
    // 7 kept here no longer matches; the new stamp taken here makes this transform's children
    // stale in turn.
    _world = parent ? parent->_world * LocalMatrix() : LocalMatrix();
    _worldStamp = ++_lastStamp;
    _parentStamp = parentStamp;
    _localDirty = false;
  }
  // Noted even without a rebuild, so that further reads skip the walk until some transform
  // changes.
  _checkedEpoch = _epoch;
}

Vector3 Transform::GetPosition() const { return LocalToWorldMatrix().GetPosition(); }

void Transform::SetPosition(Vector3 p) {
  Transform* parent = GetParent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::GetRotation() const {
  Quaternion q = _localRotation;
  for (Transform* p = GetParent(); p; p = p->GetParent()) q = p->_localRotation * q;
  return q;
}

void Transform::SetRotation(Quaternion q) {
  Transform* parent = GetParent();
  SetLocalRotation(parent ? Quaternion::Inverse(parent->GetRotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetRotation(q);
  SetPosition(p);
}

Vector3 Transform::GetLossyScale() const {
  Vector3 s = _localScale;
  // Rotation is ignored: under a parent scaled (2, 1, 1), a child turned 90 degrees about z still
  // reports (2, 1, 1), though its own y axis is the stretched one.
  for (Transform* p = GetParent(); p; p = p->GetParent()) s = Vector3::Scale(s, p->_localScale);
  return s;
}

void Transform::Translate(Vector3 delta, ESpace relativeTo) {
  // TransformDirection turns the delta but does not scale it, so a length of 1 moves one world
  // unit at any scale.
  SetPosition(GetPosition() + (relativeTo == ESpace::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulers, ESpace relativeTo) {
  Quaternion r = Quaternion::Euler(eulers);
  if (relativeTo == ESpace::Self)
    SetLocalRotation(_localRotation * r);
  else
    SetRotation(r * GetRotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDegrees) {
  Quaternion r = Quaternion::AngleAxis(angleDegrees, axis);
  Vector3 p = GetPosition();
  SetPosition(point + r * (p - point));
  SetRotation(r * GetRotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  Vector3 d = worldPosition - GetPosition();
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::GetParent() const {
  SceneObject* p = GetSceneObject().GetParent();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  SceneObject& self = GetSceneObject();
  SceneObject* newParent = parent ? &parent->GetSceneObject() : nullptr;
  if (newParent == self.GetParent()) return;
  // Starts at the new parent itself, so an object cannot go under itself either; in a cycle the
  // walks up the parents would never end.
  for (SceneObject* p = newParent; p; p = p->GetParent()) {
    if (p == &self) {
      Log::Error("cannot make \"{}\" a child of its own descendant", self.GetName());
      return;
    }
  }
  // Read before the move, because these getters follow whatever parent is set at the time.
  Vector3 worldPos = GetPosition();
  Quaternion worldRot = GetRotation();
  Vector3 worldScale = GetLossyScale();
  Lifecycle::Reparent(self, newParent);
  if (worldPositionStays) {
    SetRotation(worldRot);
    SetPosition(worldPos);
    Vector3 ps = parent ? parent->GetLossyScale() : Vector3::One();
    // World scale 4 under a parent of scale 2 gives local 2; a zero parent scale leaves the world
    // value undivided.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  } else {
    // The local pose is unchanged, but the shared counter must advance or the next read could
    // return the matrix built under the old parent.
    MarkDirty();
  }
}

int Transform::ChildCount() const { return static_cast<int>(GetSceneObject().Children().size()); }

Transform* Transform::GetChild(int index) const {
  const auto& c = GetSceneObject().Children();
  if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
  return &c[static_cast<std::size_t>(index)]->GetTransform();
}

int Transform::GetSiblingIndex() const {
  const SceneObject& self = GetSceneObject();
  const auto& siblings = self.GetParent() ? self.GetParent()->Children() : self.GetScene()->Roots();
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &self) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  SceneObject& self = GetSceneObject();
  auto& siblings = self.GetParent() ? self.GetParent()->_children : self.GetScene()->_roots;
  int from = GetSiblingIndex();
  if (from < 0) return;
  // The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A
  // D. Clamping to size - 1 keeps the insertion at or before the end of the shortened list.
  int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  auto owned = std::move(siblings[static_cast<std::size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, std::move(owned));
}

Transform* Transform::GetRoot() const {
  const Transform* t = this;
  while (Transform* p = t->GetParent()) t = p;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->GetParent())
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->GetSceneObject().Children())
      if (child->GetName() == name) {
        next = &child->GetTransform();
        break;
      }
    if (!next) return nullptr;
    current = next;
    // Without the npos case, npos + 1 wraps to 0 and the last name would be searched for again,
    // one level down.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

void Transform::Fields(FieldVisitor& v) {
  v("localPosition", _localPosition);
  v("localRotation", _localRotation);
  v("localScale", _localScale);
  if (v.IsReading()) {
    // The visitor is given the fields themselves, bypassing the setters, so their normalizing and
    // dirty mark are made up for here.
    _localRotation = _localRotation.Normalized();
    MarkDirty();
  }
}

}  // namespace engine
