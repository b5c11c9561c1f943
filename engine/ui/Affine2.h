#pragma once
// Affine2: a 2D affine map p' = (a c; b d) p + (tx, ty), used to place UI rectangles on screen.

#include <cmath>

#include "engine/core/Vec2.h"

namespace engine {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotation(float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // A degenerate map (zero scale) inverts to one that sends everything to the origin's preimage nowhere:
  // callers treat `ok == false` as "cannot be hit".
  Affine2 Inverse(bool& ok) const {
    const float det = a * d - b * c;
    ok = std::abs(det) > 1e-12f;
    if (!ok) return {};
    const float inv = 1.0f / det;
    Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

}  // namespace engine
