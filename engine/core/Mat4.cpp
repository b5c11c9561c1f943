/*
 * Builds affine matrices and applies, combines and inverts them. Each builder starts from the
 * identity that a new Mat4 holds and writes only the entries it needs, so the bottom row stays (0,
 * 0, 0, 1). Products apply the right-hand matrix first, and InverseAffine reuses MultiplyVector
 * for its translation.
 */
#include "engine/core/Mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

// The quaternion must have unit length, as nothing here normalizes it; otherwise the result is not
// a pure rotation.
Mat4 Mat4::Rotation(Quat q) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.At(0, 0) = 1 - 2 * (yy + zz);
  r.At(0, 1) = 2 * (xy - wz);
  r.At(0, 2) = 2 * (xz + wy);
  r.At(1, 0) = 2 * (xy + wz);
  r.At(1, 1) = 1 - 2 * (xx + zz);
  r.At(1, 2) = 2 * (yz - wx);
  r.At(2, 0) = 2 * (xz - wy);
  r.At(2, 1) = 2 * (yz + wx);
  r.At(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
  Mat4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 r = Rotation(rotation);
  // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts before
  // rotation without a full product.
  for (int row = 0; row < 3; ++row) {
    r.At(row, 0) *= scale.x;
    r.At(row, 1) *= scale.y;
    r.At(row, 2) *= scale.z;
  }
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, c);
      r.At(row, c) = sum;
    }
  }
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec3 Mat4::MultiplyProjective(Vec3 p) const {
  Vec3 r = MultiplyPoint(p);
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // A w near zero has no finite projection, so the undivided point is returned.
  return std::fabs(w) > 1e-12f ? r / w : r;
}

Mat4 Mat4::InverseAffine() const {
  float a = At(0, 0), b = At(0, 1), c = At(0, 2);
  float d = At(1, 0), e = At(1, 1), f = At(1, 2);
  float g = At(2, 0), h = At(2, 1), i = At(2, 2);
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // The determinant goes with the cube of a uniform scale: 1e-6 gives 1e-18 and is inverted, 1e-7
  // gives 1e-21 and yields the identity.
  if (std::fabs(det) < 1e-20f) return Identity();
  float inv = 1.0f / det;
  Mat4 r;
  r.At(0, 0) = (e * i - f * h) * inv;
  r.At(0, 1) = (c * h - b * i) * inv;
  r.At(0, 2) = (b * f - c * e) * inv;
  r.At(1, 0) = (f * g - d * i) * inv;
  r.At(1, 1) = (a * i - c * g) * inv;
  r.At(1, 2) = (c * d - a * f) * inv;
  r.At(2, 0) = (d * h - e * g) * inv;
  r.At(2, 1) = (b * g - a * h) * inv;
  r.At(2, 2) = (a * e - b * d) * inv;
  Vec3 t = GetTranslation();
  // Undoing p' = L * p + t means subtracting t before applying the inverse of L, so the new
  // translation is the old one sent through that inverse and negated.
  Vec3 it = r.MultiplyVector(t);
  r.m[12] = -it.x;
  r.m[13] = -it.y;
  r.m[14] = -it.z;
  return r;
}

Mat4 Mat4::Transposed() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.At(row, c) = At(c, row);
  return r;
}

}  // namespace engine
