#pragma once
// BulletConvert: our vectors and rotations to Bullet's and back. Internal to the physics module.

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::bullet {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vec3 position, Quat rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::bullet
