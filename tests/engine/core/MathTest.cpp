/*
 * Pins down the conventions of the math types: axis directions, the sign of rotations, the order
 * of Euler angles and the results for degenerate input. Most checks apply a rotation or matrix to
 * a vector and compare the outcome within a tolerance, since rounding rules out exact equality.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, AxesAndRotationDirection) {
  // +90 degrees about up turns forward (+Z) to right (+X): headings grow clockwise seen from above.
  ExpectNear(Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Vec3::Cross(Vec3::Up(), Vec3::Forward()), Vec3::Right());
  // A positive turn about right tips forward downwards, to -Y.
  ExpectNear(Quat::AngleAxis(90, Vec3::Right()) * Vec3::Forward(), {0, -1, 0});
  EXPECT_EQ(Vec3().Normalized(), Vec3());  // no NaNs from zero
}

TEST(Math, EulerRoundTripsAndComposesZXY) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {45, 270, 5}, {350, 90, 180}, {80, 10, 0}, {0, 359, 0}};
  for (Vec3 euler : cases) {
    Quat q = Quat::FromEuler(euler);
    Quat back = Quat::FromEuler(q.EulerDegrees());
    // Compares the rotations rather than the angles, because different Euler triples can describe
    // the same rotation.
    EXPECT_NEAR(Quat::Angle(q, back), 0.0f, 0.05f) << euler.x << "," << euler.y << "," << euler.z;
  }
  Quat q = Quat::FromEuler({30, 40, 50});
  // The rightmost factor acts first: 50 about Z, then 30 about X, then 40 about Y.
  Quat composed = Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                  Quat::AngleAxis(50, Vec3::Forward());
  ExpectNear(q * Vec3{1, 2, 3}, composed * Vec3{1, 2, 3});
  EXPECT_NEAR(Quat::FromEuler({0, 123, 0}).EulerDegrees().y, 123.0f, 1e-3f);
}

TEST(Math, LookRotationAndInverse) {
  Vec3 dir = Vec3{1, 0, 1}.Normalized();
  Quat q = Quat::LookRotation(dir, Vec3::Up());
  ExpectNear(q * Vec3::Forward(), dir);
  ExpectNear(q * Vec3::Up(), Vec3::Up());
  ExpectNear(q.Inverse() * (q * Vec3{3, -2, 7}), {3, -2, 7});
  // Straight up along the up vector still gives a valid rotation.
  ExpectNear(Quat::LookRotation(Vec3::Up(), Vec3::Up()) * Vec3::Forward(), Vec3::Up());
  // The target is 90 away and the step is 30, so the result stops a third of the way.
  EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(Quat::Identity(), Quat::AngleAxis(90, Vec3::Up()), 30),
                          Quat::AngleAxis(30, Vec3::Up())),
              0.0f, 0.05f);
}

TEST(Math, Mat4AffineInverse) {
  // Unequal scales together with a rotation mean that transposing the rotation part would not be
  // enough for the inverse.
  Mat4 m = Mat4::TRS({1, 2, 3}, Quat::FromEuler({10, 70, -20}), {2, 0.5f, 3});
  Vec3 p{4, -5, 6};
  ExpectNear(m.InverseAffine().MultiplyPoint(m.MultiplyPoint(p)), p);
  ExpectNear((m * m.InverseAffine()).MultiplyPoint(p), p);
  ExpectNear(Mat4::Translation({1, 0, 0}).MultiplyVector({0, 1, 0}),
             {0, 1, 0});  // vectors ignore translation
}

TEST(Math, VectorAndScalarHelpers) {
  EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 0, 5}), 90.0f, 1e-4f);
  EXPECT_EQ(Vec3::Angle({}, {1, 0, 0}), 0.0f);
  // The normal has length 2, so this also covers normals that are not of unit length.
  ExpectNear(Vec3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3});
  ExpectNear(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  ExpectNear(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});  // no overshoot
  ExpectNear(Vec3::ClampMagnitude({0, 10, 0}, 2), {0, 2, 0});
  // The shortest signed way: from 350 up to 10 is 20 across the wrap, not -340.
  EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20.0f);
  EXPECT_FLOAT_EQ(math::Repeat(-30, 360), 330.0f);
  EXPECT_FLOAT_EQ(math::MoveTowards(5, 0, 2), 3.0f);
  // Equal bounds would divide by zero; the answer is 0 instead.
  EXPECT_FLOAT_EQ(math::InverseLerp(2, 2, 5), 0.0f);
  // The factor 1.5 is clamped to 1.
  EXPECT_FLOAT_EQ(math::Lerp(0, 10, 1.5f), 10.0f);
}

}  // namespace
}  // namespace engine
