#pragma once
// Camera: a perspective view given by position, target and field of view; projects and unprojects points.

#include "engine/core/Mat4.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera {
 public:
  Vec3 position{0, 10, -10};
  Vec3 target{0, 0, 0};
  Vec3 up = Vec3::Up();
  float fovDegrees = 60.0f;  // vertical
  float nearPlane = 0.1f;
  float farPlane = 500.0f;

  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;
  // World to eye space (eye looks down -Z as OpenGL expects).
  Mat4 View() const;
  Mat4 Projection(float aspect) const;
  Mat4 ViewProjection(float aspect) const { return Projection(aspect) * View(); }

  // Screen pixels have their origin at the top-left with y down.
  Ray ScreenPointToRay(Vec2 screen, float viewportWidth, float viewportHeight) const;
  // False when the point is behind the camera.
  bool WorldToScreen(Vec3 world, float viewportWidth, float viewportHeight, Vec2& screen) const;
};

}  // namespace engine
