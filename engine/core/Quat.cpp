/*
 * Builds, combines and blends rotations, and turns them into Euler angles and back. Products apply
 * the right-hand rotation first, which FromEuler relies on for its order. Angles are degrees at
 * the interface and radians inside, converted through kDeg. Slerp and rotating a vector expect
 * unit input. Since q and -q stand for the same rotation, Angle and Slerp both disregard the sign.
 */
#include "engine/core/Quat.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  if (n.SqrLength() == 0.0f) return Identity();
  float half = degrees * kDeg * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::FromEuler(Vec3 degrees) {
  return AngleAxis(degrees.y, Vec3::Up()) * AngleAxis(degrees.x, Vec3::Right()) *
         AngleAxis(degrees.z, Vec3::Forward());
}

namespace {
// Rotation matrix columns (right, up, forward) to a quaternion.
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch makes s four times one component and divides by it, so the choice keeps s well
  // away from zero. A half turn about Y has the diagonal (-1, 1, -1): the trace is -1, m11 wins, s
  // = 4 and y = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}
}  // namespace

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() == 0.0f) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  if (r.SqrLength() < 1e-12f) {
    // Looking straight along `up`: any perpendicular will do; keep it stable.
    r = Vec3::Cross(std::fabs(f.y) < 0.999f ? Vec3::Up() : Vec3::Forward(), f);
  }
  r = r.Normalized();
  Vec3 u = Vec3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Quat::FromTo(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized();
  Vec3 b = to.Normalized();
  float d = Vec3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  // Opposite directions leave both the cross product and 1 + d near zero, so the half turn needs
  // an explicit axis perpendicular to `a`.
  if (d <= -1.0f + 1e-6f) {
    Vec3 axis = Vec3::Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(a, b);
  // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), so normalizing yields the
  // half-angle form; perpendicular inputs give (c, 1) / sqrt(2), a 90 degree turn.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quat::Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return 2.0f * std::acos(d) / kDeg;
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations bring sin(theta) close to zero, where the weights below lose precision,
  // so a normalized linear blend stands in.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= 1e-4f) return to;
  // With 90 degrees left and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w (q x v) + 2 q x (q x v)
  Vec3 q{x, y, z};
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

Quat Quat::Normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::EulerDegrees() const {
  // Matrix entries of R = Ry * Rx * Rz.
  float m02 = 2.0f * (x * z + w * y);
  float m12 = 2.0f * (y * z - w * x);
  float m22 = 1.0f - 2.0f * (x * x + y * y);
  float m10 = 2.0f * (x * y + w * z);
  float m11 = 1.0f - 2.0f * (x * x + z * z);
  float m20 = 2.0f * (x * z - w * y);
  float m00 = 1.0f - 2.0f * (y * y + z * z);
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey = 0.0f;
  float ez = 0.0f;
  // Near a pitch of +90 or -90 degrees, yaw and roll turn about the same axis, so roll is left at
  // 0 and yaw takes the whole turn.
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    ey = std::atan2(-m20, m00);
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) deg += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    return deg >= 360.0f ? 0.0f : deg;
  };
  return {wrap(ex / kDeg), wrap(ey / kDeg), wrap(ez / kDeg)};
}

}  // namespace engine
