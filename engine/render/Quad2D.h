#pragma once
// Quad2D: a parallelogram on screen (pixels, y down): the top-left corner and the two edge vectors.

#include "engine/core/Vec2.h"

namespace engine {

struct Quad2D {
  Vec2 origin;       // local (0, 0): top-left
  Vec2 axisX{1, 0};  // top-left to top-right
  Vec2 axisY{0, 1};  // top-left to bottom-left

  static Quad2D FromRect(float x, float y, float width, float height) {
    return {{x, y}, {width, 0}, {0, height}};
  }
  Vec2 At(float u, float v) const { return origin + axisX * u + axisY * v; }
  float Width() const { return axisX.Length(); }
  float Height() const { return axisY.Length(); }
};

}  // namespace engine
