/*
 * Small value type whose operators return new vectors, with the compound forms built on the plain
 * ones so that each formula exists once. Apart from those compound assignments, no operation
 * changes its operands.
 */
#pragma once
// Vec2: a 2D vector of floats (UI positions, joystick input, texture coordinates).

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  constexpr Vec2& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec2&) const = default;

  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  float Length() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, which is enough for comparing lengths: (3, 4) gives 25 where Length
  // gives 5.
  constexpr float SqrLength() const { return x * x + y * y; }
  // The zero vector stays zero instead of turning into NaNs.
  Vec2 Normalized() const {
    float len = Length();
    return len > 1e-12f ? *this / len : Vec2{};
  }
  // t is not clamped: from (0, 0) to (10, 0), t = 1.5 extrapolates to (15, 0).
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}

}  // namespace engine
