#pragma once
#include <limits>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

// Position, rotation and scale of a scene object, relative to its parent. A change marks only this
// transform; world matrices are resolved when read, each one rebuilt only when its own pose or its
// parent's world matrix changed since it was built. A read after nothing changed anywhere costs a
// comparison. (A layout transform for UI can derive from this one and give its own local matrix.)
class Transform : public Component {
  HN_TYPE(Transform, Component)

  Transform();

  // The local setters are inline: the animator sets every bone of every character each frame.
  Vector3 GetLocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkDirty();
  }
  Quaternion GetLocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quaternion q) {
    _localRotation = q.Normalized();
    MarkDirty();
  }
  Vector3 GetLocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkDirty();
  }
  Vector3 GetLocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 GetPosition() const;
  void SetPosition(Vector3 p);
  Quaternion GetRotation() const;
  void SetRotation(Quaternion q);
  Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // World scale, approximate under rotated non-uniform parents.
  Vector3 GetLossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
  Vector3 Right() const { return GetRotation() * Vector3::Right(); }
  Vector3 Up() const { return GetRotation() * Vector3::Up(); }
  void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }

  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return GetRotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(GetRotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }

  enum class ESpace { Self, World };
  void Translate(Vector3 delta, ESpace relativeTo = ESpace::Self);
  void Rotate(Vector3 eulers, ESpace relativeTo = ESpace::Self);
  void RotateAround(Vector3 point, Vector3 axis, float angleDegrees);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());

  // Hierarchy.
  Transform* GetParent() const;
  // Moves this object under `parent` (nullptr: to the root of its scene). With
  // `worldPositionStays` the world pose is kept, otherwise the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
  Transform* GetRoot() const;
  bool IsChildOf(const Transform& ancestor) const;
  // A direct child by name, or a path of names separated by "/".
  Transform* Find(std::string_view path) const;
  // Bumped on every change of this transform or an ancestor; readers compare it to skip work.
  std::uint64_t ChangeVersion() const;

  void Fields(FieldVisitor& visitor) override;

 protected:
  // The pose relative to the parent as a matrix; a derived transform may place itself otherwise.
  virtual Matrix4x4 LocalMatrix() const { return Matrix4x4::TRS(_localPosition, _localRotation, _localScale); }
  // The local pose changed: the world matrices of this transform and its subtree are out of date.
  void MarkDirty() {
    _localDirty = true;
    ++_version;
    ++_epoch;
  }

 private:
  // Brings the world matrix up to date, parents first.
  void Resolve() const;

  // Bumped by every change of any transform: a cached matrix checked in the same epoch is current.
  static inline std::uint64_t _epoch = 1;
  // Source of the stamps that name each built world matrix.
  static inline std::uint64_t _lastStamp = 0;

  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale = Vector3::One();
  mutable Matrix4x4 _world = Matrix4x4::Identity();
  mutable std::uint64_t _worldStamp = 0;   // names the matrix in _world; 0 before the first build
  mutable std::uint64_t _parentStamp = 0;  // the parent's stamp when _world was built; 0 for none
  mutable std::uint64_t _checkedEpoch = 0;
  mutable bool _localDirty = true;
  std::uint64_t _version = 1;
};

}  // namespace engine
