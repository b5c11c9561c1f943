/*
 * Checks the camera's projection from world to screen, its inverse from screen to ray, and its
 * view-projection matrix against one another, for a 1280 by 720 screen with y growing downwards.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"

namespace engine {
namespace {

constexpr float kW = 1280, kH = 720;

Camera TopDown() {
  Camera c;
  c.position = {3, 12, -6};
  c.target = {3, 0, 1};
  c.fovDegrees = 50;
  return c;
}

TEST(CameraTest, TargetProjectsToTheScreenCentreAndRightIsRight) {
  Camera c = TopDown();
  Vec2 s;
  ASSERT_TRUE(c.WorldToScreen(c.target, kW, kH, s));
  EXPECT_NEAR(s.x, kW / 2, 1e-3);
  EXPECT_NEAR(s.y, kH / 2, 1e-3);
  // World +X shows on the right of the screen and world +Z (away from the camera) towards the top.
  ASSERT_TRUE(c.WorldToScreen(c.target + Vec3{1, 0, 0}, kW, kH, s));
  EXPECT_GT(s.x, kW / 2);
  ASSERT_TRUE(c.WorldToScreen(c.target + Vec3{0, 0, 1}, kW, kH, s));
  EXPECT_LT(s.y, kH / 2);
  // One unit behind the camera there is no screen position, so the call returns false.
  EXPECT_FALSE(c.WorldToScreen(c.position - c.Forward(), kW, kH, s));
}

TEST(CameraTest, ScreenRayAndProjectionAgreeWithTheGpuMatrices) {
  Camera c = TopDown();
  const Mat4 viewProj = c.ViewProjection(kW / kH);
  // Two opposite corners, the centre and two uneven points, so that a swapped axis or a wrong
  // aspect ratio shows up.
  const Vec2 points[] = {{0, 0}, {kW, kH}, {100, 600}, {kW / 2, kH / 2}, {1000, 50}};
  for (Vec2 p : points) {
    Ray ray = c.ScreenPointToRay(p, kW, kH);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5);
    // Any distance along the ray projects back to the same pixel; 9 is simply one in front of the
    // camera.
    const Vec3 world = ray.At(9.0f);
    Vec2 back;
    ASSERT_TRUE(c.WorldToScreen(world, kW, kH, back));
    EXPECT_NEAR(back.x, p.x, 0.05) << p.x << "," << p.y;
    EXPECT_NEAR(back.y, p.y, 0.05) << p.x << "," << p.y;
    // The same point through the matrices the shaders use lands at the same pixel.
    const Vec3 ndc = viewProj.MultiplyProjective(world);
    // Maps -1..1 to pixels: x = -1 gives 0 and x = 1 gives 1280. The y axis is flipped, so y = 1
    // gives row 0.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * kW, p.x, 0.05);
    EXPECT_NEAR((1 - ndc.y) * 0.5f * kH, p.y, 0.05);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
  }
}

TEST(CameraTest, StraightDownStillHasABasis) {
  Camera c;
  c.position = {0, 10, 0};
  c.target = {0, 0, 0};
  // The view direction is parallel to the Y axis, so its cross product with world up is zero and
  // cannot be normalised into a right vector.
  const Vec3 r = c.Right(), u = c.Up();
  EXPECT_NEAR(r.Length(), 1.0f, 1e-5);
  EXPECT_NEAR(u.Length(), 1.0f, 1e-5);
  EXPECT_NEAR(Vec3::Dot(r, c.Forward()), 0.0f, 1e-5);
  const Ray ray = c.ScreenPointToRay({640, 360}, kW, kH);
  EXPECT_NEAR(ray.direction.y, -1.0f, 1e-5);
}

}  // namespace
}  // namespace engine
