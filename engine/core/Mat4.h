#pragma once
// Mat4: a 4x4 float matrix, column-major (m[column * 4 + row]) as OpenGL expects; acts on column vectors.

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace engine {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  const float* Data() const { return m; }

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Rotation(Quat q);
  static Mat4 Scaling(Vec3 s);
  // Translation * Rotation * Scale.
  static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

  Mat4 operator*(const Mat4& o) const;
  Vec3 MultiplyPoint(Vec3 p) const;       // w = 1, no projective divide
  Vec3 MultiplyVector(Vec3 v) const;      // w = 0
  Vec3 MultiplyProjective(Vec3 p) const;  // w = 1 with the divide
  // Inverse of a matrix whose last row is (0, 0, 0, 1); a singular linear part gives the identity.
  Mat4 InverseAffine() const;
  Mat4 Transposed() const;
  Vec3 GetTranslation() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine
