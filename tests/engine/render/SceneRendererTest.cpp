// What SceneRenderer gathers from the open scenes, frame after frame, as the scene changes under it.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/BillboardRenderer.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"

namespace engine {
namespace {

// Keeps one SceneRenderer through several Collect calls while objects are switched off, changed
// and destroyed. Each call has to describe the world as it is then, with nothing left from the
// call before.
TEST(SceneRendererTest, GathersLiveRenderersThroughTheMainCameraAsTheSceneChanges) {
  World world;
  SceneRenderer renderer;
  Camera camera;
  Color clear;
  EXPECT_FALSE(renderer.Collect(world, camera, clear)) << "no camera yet";

  GameObject& off = world.CreateObject("OffCamera");
  // Created first and marked main, so a search that ignored the active state would find this
  // camera before the right one.
  off.AddComponent<CameraComponent>().main = true;
  off.SetActive(false);
  GameObject& eye = world.CreateObject("Eye");
  eye.GetTransform().SetPosition({1, 2, 3});
  auto& main = eye.AddComponent<CameraComponent>();
  main.main = true;
  main.clearColor = {0.5f, 0, 0, 1};
  EXPECT_EQ(CameraComponent::Main(world), &main) << "an inactive main camera does not count";

  GameObject& parent = world.CreateObject("Parent");
  parent.AddComponent<MeshRenderer>().shape = "Sphere";
  GameObject& child = world.CreateObject("Child", nullptr, &parent.GetTransform());
  // The object stays active and just its component is disabled, so both kinds of switching off are
  // covered.
  child.AddComponent<MeshRenderer>().SetEnabled(false);
  // The reference is used again after another component of this type is added, so adding one must
  // not move those that exist.
  auto& first = world.CreateObject("A").AddComponent<BillboardRenderer>();
  // Longer than the text a std::string usually stores inside itself, so rewriting the entry with a
  // short name and back also exercises its heap buffer.
  first.texture = "effects/a-rather-long-texture-name.png";
  auto& second = world.CreateObject("B").AddComponent<BillboardRenderer>();
  second.texture = "effects/b.png";

  ASSERT_TRUE(renderer.Collect(world, camera, clear));
  EXPECT_EQ(camera.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(clear.r, 0.5f);
  ASSERT_EQ(renderer.Solids().size(), 1u) << "the disabled renderer is left out";
  EXPECT_EQ(renderer.Solids()[0].shape, Shape::Sphere);
  ASSERT_EQ(renderer.Billboards().size(), 2u);

  // Fewer billboards, then other ones: the kept entries are rewritten, never stale.
  first.GetGameObject().SetActive(false);
  ASSERT_TRUE(renderer.Collect(world, camera, clear));
  ASSERT_EQ(renderer.Billboards().size(), 1u);
  // The list shrank from two to one, so slot 0, which held the long name, must now hold the second
  // billboard's.
  EXPECT_EQ(renderer.Billboards()[0].texture, "effects/b.png");
  first.GetGameObject().SetActive(true);
  second.texture = "";
  ASSERT_TRUE(renderer.Collect(world, camera, clear));
  ASSERT_EQ(renderer.Billboards().size(), 2u);
  EXPECT_EQ(renderer.Billboards()[0].texture, "effects/a-rather-long-texture-name.png");
  EXPECT_EQ(renderer.Billboards()[1].texture, "");

  // The only camera left is the inactive one. Collect then returns false and must also clear the
  // lists, or the old billboards would still be drawn.
  world.Destroy(eye);
  EXPECT_FALSE(renderer.Collect(world, camera, clear));
  EXPECT_TRUE(renderer.Billboards().empty());
}

}  // namespace
}  // namespace engine
