/*
 * Checks position, rotation, scale and hierarchy of transforms against hand-computed poses. Each
 * test starts from two unparented objects in a fresh world, links them with SetParent, then reads
 * the same pose through world and local accessors. Vectors are compared per component with a small
 * tolerance, since rotations bring rounding.
 */
#include "engine/core/World.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  // Must stay declared before the two references, because their initialisers create objects in it.
  World world;
  Transform& parent = world.CreateObject("Parent").GetTransform();
  Transform& child = world.CreateObject("Child").GetTransform();
};

TEST_F(TransformTest, WorldPoseThroughParentChain) {
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(Quat::AngleAxis(90, Vec3::Up()));
  parent.SetLocalScale({2, 2, 2});
  child.SetParent(&parent, false);
  child.SetLocalPosition({0, 0, 1});
  // Local forward of the parent is world right; scaled by 2.
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), Vec3::Right());
  ExpectNear(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3});
  ExpectNear(child.InverseTransformDirection(Vec3::Right()), Vec3::Forward());
  // Undoing the parent gives (0, 5, 0) after subtracting its position; the turn about the up axis
  // leaves that alone, and dividing by scale 2 gives 2.5.
  child.SetPosition({10, 5, 0});
  ExpectNear(child.LocalPosition(), {0, 2.5f, 0});
  ExpectNear(child.LocalToWorld().MultiplyPoint({}), child.Position());
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalPose) {
  parent.SetPosition({5, 0, 0});
  parent.SetRotation(Quat::AngleAxis(45, Vec3::Up()));
  child.SetPosition({1, 1, 1});
  child.SetParent(&parent, true);
  ExpectNear(child.Position(), {1, 1, 1});
  child.SetParent(nullptr, true);
  ExpectNear(child.Position(), {1, 1, 1});
  EXPECT_EQ(parent.ChildCount(), 0u);

  // With no parent, this local position is also the world one; parenting with false then keeps the
  // numbers and moves the object to (5, 1, 0).
  child.SetLocalPosition({0, 1, 0});
  child.SetParent(&parent, false);
  ExpectNear(child.LocalPosition(), {0, 1, 0});
  ExpectNear(child.Position(), {5, 1, 0});
  EXPECT_EQ(parent.Find("Child"), &child);
}

TEST_F(TransformTest, CycleRefusedAndFindByPath) {
  child.SetParent(&parent);
  Transform& grandchild = world.CreateObject("Button", nullptr, &child).GetTransform();
  log::LogCapture capture;
  // Accepting this would close the loop parent, child, grandchild, so the call must leave the
  // parent a root.
  parent.SetParent(&grandchild);
  EXPECT_EQ(parent.Parent(), nullptr);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "own descendant"));
  EXPECT_EQ(parent.Find("Child/Button"), &grandchild);
  EXPECT_EQ(parent.Find("Child/Missing"), nullptr);
  EXPECT_EQ(parent.Find("."), &parent);
  EXPECT_TRUE(grandchild.IsChildOf(parent));
  EXPECT_EQ(&grandchild.Root(), &parent);
}

TEST_F(TransformTest, FacingHelpers) {
  parent.SetPosition({1, 0, 1});
  parent.LookAt({1, 0, 5});
  ExpectNear(parent.Forward(), Vec3::Forward());
  parent.SetForward({-1, 0, 0});
  ExpectNear(parent.Forward(), {-1, 0, 0});
  ExpectNear(parent.Up(), Vec3::Up());
  parent.SetForward({0, 0, 0});  // ignored
  ExpectNear(parent.Forward(), {-1, 0, 0});
  parent.Rotate(Vec3::Up(), 90);
  ExpectNear(parent.Forward(), Vec3::Forward());
  // Comparing the whole rotation also catches a leftover roll, which the forward check alone would
  // miss.
  EXPECT_NEAR(Quat::Angle(parent.Rotation(), Quat::Identity()), 0.0f, 0.05f);
}

}  // namespace
}  // namespace engine
