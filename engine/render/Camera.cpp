/*
 * Derives a left-handed basis from position, target and up, then builds the matrices and pixel
 * conversions from it. Nothing is cached, so a changed field shows in the next call.
 * ScreenPointToRay and WorldToScreen apply the same tangent and aspect scaling in opposite
 * directions and must change together.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

Vec3 Camera::Forward() const {
  // With target equal to position there is no direction, so the default forward axis keeps the
  // basis usable.
  Vec3 f = (target - position).Normalized();
  return f.SqrLength() > 0 ? f : Vec3::Forward();
}

Vec3 Camera::Right() const {
  Vec3 r = Vec3::Cross(up, Forward()).Normalized();
  // Looking straight along `up`: any right angle will do, keep world X.
  return r.SqrLength() > 0 ? r : Vec3::Right();
}

Vec3 Camera::Up() const {
  return Vec3::Cross(Forward(), Right());
}

Mat4 Camera::View() const {
  const Vec3 f = Forward(), r = Right(), u = Up();
  Mat4 v;
  const Vec3 rows[3] = {r, u, -f};
  for (int row = 0; row < 3; ++row) {
    v.At(row, 0) = rows[row].x;
    v.At(row, 1) = rows[row].y;
    v.At(row, 2) = rows[row].z;
    // The eye position measured along this row, negated, so the camera itself maps to the
    // eye-space origin.
    v.At(row, 3) = -Vec3::Dot(rows[row], position);
  }
  return v;
}

Mat4 Camera::Projection(float aspect) const {
  const float t = 1.0f / std::tan(fovDegrees * kDegToRad * 0.5f);
  Mat4 p;
  p.At(0, 0) = t / (aspect > 0 ? aspect : 1.0f);
  p.At(1, 1) = t;
  p.At(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  p.At(2, 3) = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
  // Clip w becomes the forward distance; after the divide the near plane lands on depth -1 and the
  // far plane on +1.
  p.At(3, 2) = -1.0f;
  p.At(3, 3) = 0.0f;
  return p;
}

Ray Camera::ScreenPointToRay(Vec2 screen, float width, float height) const {
  const float aspect = height > 0 ? width / height : 1.0f;
  const float ndcX = width > 0 ? 2.0f * screen.x / width - 1.0f : 0.0f;
  const float ndcY = height > 0 ? 1.0f - 2.0f * screen.y / height : 0.0f;
  const float h = std::tan(fovDegrees * kDegToRad * 0.5f);
  // In an 800 by 600 view, pixel (0, 0) gives ndc (-1, 1) and the centre gives (0, 0), which is
  // plain forward.
  Vec3 dir = Forward() + Right() * (ndcX * h * aspect) + Up() * (ndcY * h);
  return {position, dir.Normalized()};
}

bool Camera::WorldToScreen(Vec3 world, float width, float height, Vec2& screen) const {
  const Vec3 rel = world - position;
  const float depth = Vec3::Dot(rel, Forward());
  // Tested before the division by depth, and `screen` stays unwritten. Points outside the viewport
  // still return true.
  if (depth <= 0) return false;
  const float h = std::tan(fovDegrees * kDegToRad * 0.5f);
  const float aspect = height > 0 ? width / height : 1.0f;
  const float ndcX = Vec3::Dot(rel, Right()) / (depth * h * aspect);
  const float ndcY = Vec3::Dot(rel, Up()) / (depth * h);
  screen = {(ndcX + 1.0f) * 0.5f * width, (1.0f - ndcY) * 0.5f * height};
  return true;
}

}  // namespace engine
