#pragma once
// MathUtil: scalar helpers shared by game code (clamps, interpolation, angles), in engine::math so that
// they never collide with a file's own small helpers.

#include <algorithm>
#include <cmath>

namespace engine::math {

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
// Where `v` lies between a and b, clamped to 0..1; 0 when a == b.
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Wraps into [0, length).
inline float Repeat(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  float r = std::fmod(t, length);
  return r < 0.0f ? r + length : r;
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float from, float to) {
  float d = Repeat(to - from, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
inline bool Approximately(float a, float b, float epsilon = 1e-5f) {
  return std::fabs(a - b) <= epsilon;
}

}  // namespace engine::math
