/*
 * Value arithmetic plus the geometric helpers built on it, such as angles, projections and limited
 * steps. Helpers that divide by a length first test for zero or near-zero input and return a plain
 * fallback instead of NaN, while the bare division operators make no such test.
 */
#pragma once
// Vec3: a 3D vector of floats. World axes: +X right, +Y up, +Z forward.

#include <cmath>

namespace engine {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr Vec3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vec3&) const = default;

  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands sets the sign: Cross(Right(), Up()) is (0, 0, 1), which equals
  // Forward(), and swapping them negates it.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // Component-wise product (scales).
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  // The zero vector stays zero instead of turning into NaNs.
  Vec3 Normalized() const {
    float len = Length();
    return len > 1e-12f ? *this / len : Vec3{};
  }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // Unsigned angle in degrees; 0 when either is zero.
  static float Angle(Vec3 a, Vec3 b) {
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    if (d < 1e-15f) return 0.0f;
    float c = Dot(a, b) / d;
    // Rounding can push the ratio just past 1 for parallel vectors, and acos would then return
    // NaN.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    return std::acos(c) * 57.29577951308232f;
  }
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) gives n = 4, a factor of 6 / 4 and the result (3, 0, 0). A near-zero onNormal gives zero,
  // so ProjectOnPlane then returns v unchanged.
  static constexpr Vec3 Project(Vec3 v, Vec3 onNormal) {
    float n = onNormal.SqrLength();
    return n < 1e-15f ? Vec3{} : onNormal * (Dot(v, onNormal) / n);
  }
  static constexpr Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
  // Expects a unit normal: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
  static constexpr Vec3 Reflect(Vec3 v, Vec3 normal) { return v - normal * (2.0f * Dot(v, normal)); }
  static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float len = v.Length();
    return len > maxLength && len > 0.0f ? v * (maxLength / len) : v;
  }
  // Moves `current` towards `target` by at most `maxDistance`, without overshooting.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 delta = target - current;
    float len = delta.Length();
    // Returns the target itself on arrival, so callers can compare the result with ==.
    return len <= maxDistance || len == 0.0f ? target : current + delta * (maxDistance / len);
  }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

}  // namespace engine
