#pragma once
// Quat: a unit quaternion rotation. Euler angles are degrees applied Z, then X, then Y (roll, pitch, yaw),
// so EulerDegrees().y is the heading about the vertical axis, growing clockwise seen from above.

#include "engine/core/Vec3.h"

namespace engine {

struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat FromEuler(Vec3 degrees);
  // The rotation that maps +Z onto `forward` and keeps +Y as close to `up` as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  // The shortest rotation taking direction `from` onto direction `to`.
  static Quat FromTo(Vec3 from, Vec3 to);
  // Turns `from` towards `to` by at most `maxDegrees`.
  static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
  static Quat Slerp(Quat a, Quat b, float t);
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quat a, Quat b);

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  Vec3 EulerDegrees() const;
};

}  // namespace engine
