#pragma once
// Transform: an object's place in the hierarchy and its local pose (position, rotation, scale) relative to
// its parent. World values are computed from the parent chain on request.

#include "engine/core/Mat4.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& Owner() const { return *_owner; }

  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 position) { _localPosition = position; }
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat rotation) { _localRotation = rotation.Normalized(); }
  Vec3 LocalEulerAngles() const { return _localRotation.EulerDegrees(); }
  void SetLocalEulerAngles(Vec3 degrees) { _localRotation = Quat::FromEuler(degrees); }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 scale) { _localScale = scale; }

  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);
  Vec3 EulerAngles() const { return Rotation().EulerDegrees(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
  // World scale as the product of the local scales (exact without rotated non-uniform parents).
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  // Turns the object so that its forward axis points along `forward` (world up kept up); zero is ignored.
  void SetForward(Vec3 forward);
  void LookAt(Vec3 point, Vec3 up = Vec3::Up());
  // Rotates about `axis` by `degrees`; the axis is in local space unless `worldSpace`.
  void Rotate(Vec3 axis, float degrees, bool worldSpace = false);
  // Rotates by Euler angles in local space.
  void Rotate(Vec3 eulerDegrees);
  void Translate(Vec3 delta, bool worldSpace = true);

  Vec3 TransformPoint(Vec3 localPoint) const;
  Vec3 InverseTransformPoint(Vec3 worldPoint) const;
  Vec3 TransformDirection(Vec3 localDirection) const { return Rotation() * localDirection; }
  Vec3 InverseTransformDirection(Vec3 worldDirection) const { return Rotation().Inverse() * worldDirection; }
  // Like TransformPoint without the translation (scale applies).
  Vec3 TransformVector(Vec3 localVector) const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }

  Transform* Parent() const { return _parent; }
  // Re-parents (nullptr makes it a root of its scene). With keepWorld the world pose is kept, otherwise the
  // local pose is. Making an object its own ancestor is refused with a warning. The object moves to the
  // parent's scene and gets enable/disable callbacks when its active-in-hierarchy state changes.
  void SetParent(Transform* parent, bool keepWorld = true);
  std::size_t ChildCount() const { return _children.size(); }
  Transform* Child(std::size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
  const std::vector<Transform*>& Children() const { return _children; }
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  // A descendant by names separated by '/', e.g. "Panel/Button"; destroyed objects are skipped.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();
  // Destroys every child (at once for observers; see World::Destroy).
  void DestroyChildren();

 private:
  friend class GameObject;
  friend class World;

  void DetachFromParent();

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition;
  Quat _localRotation;
  Vec3 _localScale = Vec3::One();
};

}  // namespace engine
