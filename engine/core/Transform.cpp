/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * up the parent chain at each call, so there is no cache to invalidate when an ancestor moves.
 * World setters convert back to local values before storing. The hierarchy is linked both ways: a
 * transform points to its parent, and the parent's _children, or the scene's _roots for a
 * parentless object, points back. SetParent keeps the two sides in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

// Under an unrotated parent at x = 10 with scale 2, a local x of 1 gives a world x of 12.
Vec3 Transform::Position() const {
  return _parent ? _parent->LocalToWorld().MultiplyPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vec3 position) {
  _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

Quat Transform::Rotation() const {
  Quat rotation = _localRotation;
  for (const Transform* p = _parent; p; p = p->_parent) rotation = p->_localRotation * rotation;
  return rotation;
}

// World rotation is parent times local, so the parent's inverse goes on the left. With the parent
// turned 90 degrees about Y and 120 wanted about the same axis, 30 is stored.
void Transform::SetRotation(Quat rotation) {
  rotation = rotation.Normalized();
  _localRotation = _parent ? (_parent->Rotation().Inverse() * rotation).Normalized() : rotation;
}

// Multiplies axis by axis and ignores rotations, so it is only approximate when a rotated object
// sits under a non-uniformly scaled parent.
Vec3 Transform::LossyScale() const {
  Vec3 scale = _localScale;
  for (const Transform* p = _parent; p; p = p->_parent) scale = Vec3::Scale(p->_localScale, scale);
  return scale;
}

void Transform::SetForward(Vec3 forward) {
  // A vector shorter than about 1e-6 has no usable direction, so the rotation is left alone.
  if (forward.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(forward, Vec3::Up()));
}

void Transform::LookAt(Vec3 point, Vec3 up) {
  Vec3 direction = point - Position();
  if (direction.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(direction, up));
}

// Multiplying on the left turns about a world axis, multiplying on the right about the object's
// own axis.
void Transform::Rotate(Vec3 axis, float degrees, bool worldSpace) {
  if (worldSpace) {
    SetRotation(Quat::AngleAxis(degrees, axis) * Rotation());
  } else {
    _localRotation = (_localRotation * Quat::AngleAxis(degrees, axis)).Normalized();
  }
}

void Transform::Rotate(Vec3 eulerDegrees) {
  _localRotation = (_localRotation * Quat::FromEuler(eulerDegrees)).Normalized();
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
  SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

Vec3 Transform::TransformPoint(Vec3 localPoint) const {
  return LocalToWorld().MultiplyPoint(localPoint);
}

Vec3 Transform::InverseTransformPoint(Vec3 worldPoint) const {
  return WorldToLocal().MultiplyPoint(worldPoint);
}

Vec3 Transform::TransformVector(Vec3 localVector) const {
  return LocalToWorld().MultiplyVector(localVector);
}

Mat4 Transform::LocalToWorld() const {
  Mat4 local = Mat4::TRS(_localPosition, _localRotation, _localScale);
  return _parent ? _parent->LocalToWorld() * local : local;
}

// Looks at strict ancestors only: a transform is not a child of itself, which is why SetParent
// tests that case separately.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = _parent; p; p = p->_parent) {
    if (p == &ancestor) return true;
  }
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

// Leaves the transform in neither list, so the caller must link it again at once, as SetParent
// does.
void Transform::DetachFromParent() {
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    return;
  }
  auto& roots = _owner->_scene->_roots;
  roots.erase(std::remove(roots.begin(), roots.end(), _owner), roots.end());
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent || _owner->IsDestroyed()) return;
  if (parent && parent->Owner().IsDestroyed()) {
    log::Warning("Transform: cannot put {} under the destroyed object {}", _owner->Name(),
                 parent->Owner().Name());
    return;
  }
  // A cycle would make the loops that follow _parent run forever.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    log::Warning("Transform: cannot make {} a child of its own descendant {}", _owner->Name(),
                 parent->Owner().Name());
    return;
  }
  // World values must be read before detaching, while the old parent chain still defines them.
  Vec3 position = Position();
  Quat rotation = Rotation();
  Vec3 scale = LossyScale();
  DetachFromParent();
  _parent = parent;
  World& world = _owner->GetWorld();
  if (parent) {
    parent->_children.push_back(this);
    if (&parent->Owner().GetScene() != &_owner->GetScene())
      world.MoveToScene(*_owner, parent->Owner().GetScene());
  } else {
    _owner->_scene->_roots.push_back(_owner);
  }
  // Without keepWorld the local values stay as they are, so the object moves along with its new
  // parent's frame.
  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 3 stores 2. On an axis where the parent scale is
    // 0, the world value is stored undivided.
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    _localScale = {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                   divide(scale.z, parentScale.z)};
  }
  world.RefreshActive(*_owner);
}

std::size_t Transform::SiblingIndex() const {
  if (_parent) {
    auto& siblings = _parent->_children;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
  }
  auto& roots = _owner->_scene->_roots;
  return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), _owner) - roots.begin());
}

// The index counts positions after the item has been taken out: moving A to 1 in A, B, C gives B,
// A, C. An index past the end places it last.
void Transform::SetSiblingIndex(std::size_t index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), item);
  };
  if (_parent) {
    move(_parent->_children, this);
  } else {
    move(_owner->_scene->_roots, _owner);
  }
}

// Follows names separated by slashes, skipping empty parts and ".", so "Panel//Button" equals
// "Panel/Button" and an empty path returns this transform. Among children with the same name, the
// first one not destroyed is taken, with no return to the others if the rest of the path fails
// there.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (const Transform* child : current->_children) {
      if (!child->_owner->IsDestroyed() && child->_owner->Name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

void Transform::DestroyChildren() {
  // Iterates over a copy so that changes to _children during Destroy cannot disturb the loop.
  auto children = _children;
  for (Transform* child : children) _owner->GetWorld().Destroy(child->Owner());
}

}  // namespace engine
