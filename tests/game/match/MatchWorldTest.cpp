/*
 * Drives the match's follow camera and the player's walker through whole world frames and compares
 * the resulting positions. The camera tests build a bare target and camera and need no level,
 * while the walker tests load the arena and feed keys through a headless display. Time moves only
 * when a test runs a frame, so expected distances follow from speed, step length and number of
 * steps. Objects are set up while inactive where their components need values before they start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/match/ArenaWalker.h"
#include "game/match/TopDownCamera.h"

#include "engine/core/Quat.h"
#include "engine/core/World.h"
#include "engine/level/LevelLoader.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Display.h"

namespace game {
namespace {

using engine::Vec3;

// Seconds per frame, so 50 frames make one second.
constexpr float kStep = 0.02f;

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance) {
  // Measures the straight distance between the points, not each axis alone, and a distance equal
  // to the tolerance still passes.
  if ((a - b).Length() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                       << tolerance << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

class TopDownCameraTest : public ::testing::Test {
 protected:
  // A target at `at` facing +z with the camera as its child at `offset`.
  TopDownCamera& Rig(Vec3 at, Vec3 offset, float seeForward, float smoothing) {
    target = &world.CreateObject("Target");
    target->GetTransform().SetPosition(at);
    engine::GameObject& camera = world.CreateObject("Camera", nullptr, &target->GetTransform());
    camera.GetTransform().SetLocalPosition(offset);
    auto& follow = camera.AddComponent<TopDownCamera>();
    follow.Target = target;
    follow.SeeForward = seeForward;
    follow.Smoothing = smoothing;
    return follow;
  }

  engine::World world;
  engine::GameObject* target = nullptr;
};

TEST_F(TopDownCameraTest, KeepsItsOffsetLeavesItsParentAndEasesTowardsTheLookAhead) {
  // With a step of 0.02 s, Smoothing 5 covers 0.1 of the way per frame, while 1000 would give 20
  // and is held to 1, a jump straight to the goal.
  struct Case {
    float seeForward, smoothing;
  } cases[] = {{0, 5}, {2, 5}, {3, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SeeForward " << c.seeForward << " Smoothing " << c.smoothing);
    TopDownCamera& camera = Rig({1, 0, 2}, {0, 12, -8}, c.seeForward, c.smoothing);
    engine::Transform& self = camera.GetTransform();
    world.Frame(0);  // Start only
    EXPECT_TRUE(Near(camera.Offset(), {0, 12, -8}, 1e-5f));
    EXPECT_EQ(self.Parent(), nullptr) << "detached before its first frame";
    EXPECT_TRUE(Near(self.Position(), {1, 12, -6}, 1e-5f)) << "the world pose is kept";

    // The target moves and turns east: each step covers Smoothing x dt of the way (all of it at most).
    target->GetTransform().SetPosition({5, 0, 2});
    target->GetTransform().SetForward({1, 0, 0});
    // For SeeForward 2 the goal is (7, 12, -6). From (1, 12, -6) the first step covers a tenth of
    // the 6 units, to x = 1.6.
    const Vec3 goal = Vec3(5, 0, 2) + Vec3(0, 12, -8) + Vec3(1, 0, 0) * c.seeForward;
    const Vec3 before = self.Position();
    world.Frame(kStep);
    const float share = std::min(c.smoothing * kStep, 1.0f);
    EXPECT_TRUE(Near(self.Position(), before + (goal - before) * share, 1e-4f));
    // At a share of 0.1 the distance left shrinks by 0.9 per frame, so after 300 frames it is far
    // below the tolerance.
    for (int i = 0; i < 300; ++i) world.Frame(kStep);
    EXPECT_TRUE(Near(self.Position(), goal, 1e-3f));
    world.Destroy(*target);
    // The camera has no parent by now and is destroyed on its own, so the next case starts without
    // the old pair.
    world.Destroy(camera.GetGameObject());
    world.Frame(0);
  }
}

TEST_F(TopDownCameraTest, WithoutATargetItStaysPut) {
  // SeeForward is 2 so that a camera still following would drift from z = -5 towards -3 and fail
  // the check.
  TopDownCamera& camera = Rig({0, 0, 0}, {0, 10, -5}, 2, 5);
  world.Frame(0);
  world.Destroy(*target);
  const Vec3 at = camera.GetTransform().Position();
  for (int i = 0; i < 10; ++i) world.Frame(kStep);
  EXPECT_TRUE(Near(camera.GetTransform().Position(), at, 1e-6f));
}

// The capsule on the shipped arena: physics through the CharacterMover, input through a headless Display.
class ArenaWalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& arena = world.CreateObject("Arena");
    // Kept inactive until the level name is set, so the loader does not start without one.
    arena.SetActive(false);
    arena.AddComponent<engine::level::LevelLoader>().level = "Arena";
    arena.SetActive(true);
    engine::DisplayOptions options;
    options.headless = true;
    std::string error;
    display = engine::Display::Create(world, options, error);
    ASSERT_NE(display, nullptr) << error;

    player = &world.CreateObject("Player");
    // Inactive again, so the mover's shape and the walker's display are in place before either
    // component starts.
    player->SetActive(false);
    mover = &player->AddComponent<engine::CharacterMover>();
    // Puts the capsule's middle one unit above the object's origin, which is why a grounded player
    // is expected at y = 0.
    mover->center = {0, 1, 0};
    mover->layer = "Character";
    walker = &player->AddComponent<ArenaWalker>();
    walker->Construct(display.get());
    // A root, as TopDownCamera makes it; a child would turn with the capsule.
    engine::GameObject& camera = world.CreateObject("Camera");
    camera.GetTransform().SetLocalPosition({0, 20, -36});
    camera.GetTransform().SetLocalEulerAngles({60, 0, 0});
    camera.AddComponent<engine::CameraComponent>();
    player->SetActive(true);
    display->Attach();
    // A frame of zero length starts the components without letting the player fall, so a test can
    // still see the spawn height.
    world.Frame(0);
  }

  engine::Input& Keys() { return display->GetInput(); }
  // Runs whole steps only and drops a remainder: 0.5 s is 25 frames and 1 s is 50.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) world.Frame(kStep);
  }
  Vec3 At() const { return player->GetTransform().Position(); }

  // Declared before the physics and the display, which are built on it, so it is destroyed after
  // them.
  engine::World world{ARENA_CONTENT_DIR};
  engine::PhysicsWorld physics{world};
  std::unique_ptr<engine::Display> display;
  engine::GameObject* player = nullptr;
  engine::CharacterMover* mover = nullptr;
  ArenaWalker* walker = nullptr;
};

TEST_F(ArenaWalkerTest, StartsAtTheFirstSpawnAndWalksRelativeToTheCamera) {
  ASSERT_TRUE(walker->Spawned());
  EXPECT_TRUE(Near(At(), {0, 0.5f, -24}, 1e-4f)) << "half a unit above SpawnA1";
  Run(0.5f);
  EXPECT_TRUE(mover->IsGrounded());
  EXPECT_NEAR(At().y, 0, 0.05f);

  // W walks along the camera's flattened forward (north here) at 5 units a second.
  const Vec3 start = At();
  Keys().SetKey(engine::Key::W, true);
  Run(1.0f);
  Keys().SetKey(engine::Key::W, false);
  Run(0.1f);  // the steps of the next frame still use the last frame's request
  EXPECT_NEAR(At().z - start.z, 5, 0.3f);
  EXPECT_NEAR(At().x, start.x, 0.05f);
  EXPECT_GT(player->GetTransform().Forward().z, 0.95f) << "it faces where it walks";

  // With the camera turned to look east, the same key walks east.
  world.FindObject("Camera")->GetTransform().SetEulerAngles({60, 90, 0});
  // Measured anew, because the player has already walked north; half a second at 5 units a second
  // then gives 2.5 along x.
  const Vec3 turned = At();
  Keys().SetKey(engine::Key::W, true);
  Run(0.5f);
  Keys().SetKey(engine::Key::W, false);
  EXPECT_NEAR(At().x - turned.x, 2.5f, 0.3f);
  EXPECT_NEAR(At().z, turned.z, 0.05f);
}

TEST_F(ArenaWalkerTest, TheSouthWallStopsItAndSpaceJumpsAndLands) {
  Run(0.5f);
  Keys().SetKey(engine::Key::S, true);
  // From z = -24 the wall at -30 is less than 6 units off, about 1.2 s of walking, so the player
  // keeps pushing against it for the rest.
  Run(3.0f);
  Keys().SetKey(engine::Key::S, false);
  EXPECT_NEAR(At().z, -30 + mover->radius, 0.1f) << "against the wall's inner face, not through it";

  Run(0.2f);
  Keys().SetKey(engine::Key::Space, true);
  float peak = At().y;
  for (int i = 0; i < 60; ++i) {
    world.Frame(kStep);
    // The key is down for the first frame only; later passes release it again without effect. The
    // 60 frames are 1.2 s, long enough to rise and land.
    Keys().SetKey(engine::Key::Space, false);
    peak = std::max(peak, At().y);
  }
  EXPECT_NEAR(peak, 2, 0.25f) << "a jump of about two units";
  EXPECT_TRUE(mover->IsGrounded());
  EXPECT_NEAR(At().y, 0, 0.05f);
}

}  // namespace
}  // namespace game
