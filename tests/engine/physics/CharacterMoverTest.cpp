/*
 * Drives a CharacterMover through small physics scenes and checks where it ends, what it touched
 * and whether it is grounded. Walk repeats the per-step pattern of a horizontal move, a vertical
 * move and a physics step, and collects contact normals for Touched to search. The table test runs
 * it over many shapes, clearing the world between cases; the other tests cover ceilings, other
 * characters, disabling, teleporting, triggers and a changed radius. Scenes are built before the
 * mover walks, and trigger events are read only after a physics step.
 */
#include "PhysicsScene.h"

#include "engine/core/Math.h"

#include <cmath>

namespace engine {
namespace {

using test::ContactProbe;
using test::PhysicsScene;

// What a walk saw: the normals touched over the whole walk and whether the last move ended grounded.
struct Walked {
  // Holds the normals from both moves of each step, in order and with repeats.
  std::vector<Vec3> normals;
  bool grounded = false;
  // Counts steps that ended grounded, for cases where the mover first has to fall.
  int groundedSteps = 0;
};

class CharacterMoverTest : public PhysicsScene {
 protected:
  // The game's two moves per physics step: the run, then the free velocity under gravity (-30, capped at
  // 15 units/s down).
  Walked Walk(CharacterMover& mover, Vec3 run, int steps, float verticalSpeed = 0.0f) {
    Walked walked;
    float vy = verticalSpeed;
    for (int i = 0; i < steps; ++i) {
      mover.Move(run * kDt);
      // Contacts are read after each of the two moves, since the run meets walls while the
      // vertical move meets the floor.
      for (const auto& c : mover.Contacts()) walked.normals.push_back(c.normal);
      // The cap is tested before gravity is added, so the speed can pass 15 by one step's worth.
      // It is not reset on landing, so a grounded mover is still pressed down in each step.
      if (vy >= -15.0f) vy += -30.0f * kDt;
      mover.Move({0, vy * kDt, 0});
      for (const auto& c : mover.Contacts()) walked.normals.push_back(c.normal);
      // Taken after the vertical move, so the last downward move decides it and not the run.
      walked.grounded = mover.IsGrounded();
      if (walked.grounded) ++walked.groundedSteps;
      Step();
    }
    return walked;
  }
  // For unit normals, a difference of 0.02 in length is an angle of a little over one degree.
  static bool Touched(const Walked& walked, Vec3 normal, float tolerance = 0.02f) {
    for (const Vec3& n : walked.normals) {
      if ((n - normal).Length() < tolerance) return true;
    }
    return false;
  }
};

TEST_F(CharacterMoverTest, WalksAndSlidesOverTheArenaShapes) {
  const float rad30 = 30.0f * kDegToRad, rad50 = 50.0f * kDegToRad;
  struct Case {
    const char* name;
    std::function<void(CharacterMoverTest&)> build;
    Vec3 feet;
    Vec3 run;
    int steps;
    std::function<void(const CharacterMover&, const Walked&)> check;
  };
  const Case cases[] = {
      {"flat ground: full speed, feet on the floor, grounded",
       nullptr,
       {0, 0, 0},
       {5, 0, 0},
       50,
       [](const CharacterMover& m, const Walked& w) {
         const Vec3 p = m.GetTransform().Position();
         // 5 units/s over 50 steps covers 5 units, which puts a step at 0.02 s; the distances in
         // the other cases follow from that.
         EXPECT_NEAR(p.x, 5.0f, 0.05f);
         EXPECT_NEAR(p.y, 0.0f, 0.05f);
         EXPECT_TRUE(w.grounded);
         EXPECT_TRUE(Touched(w, {0, 1, 0}));
       }},
      {"a wall across a diagonal walk: stops at it and slides along it",
       [](CharacterMoverTest& t) {
         // The wall is 1 thick around x = 2.5, so its near face is at 2.0 and a mover of radius
         // 0.4 stops at 1.6.
         t.Box("Wall", {2.5f, 1.5f, 0}, {1, 3, 40});
       },
       {0, 0, 0},
       {3.5f, 0, 3.5f},
       50,
       [](const CharacterMover& m, const Walked& w) {
         const Vec3 p = m.GetTransform().Position();
         EXPECT_LE(p.x, 2.0f - 0.4f + 1e-3f);
         EXPECT_GT(p.x, 2.0f - 0.4f - 0.05f);
         // Unhindered, z would reach 3.5 after one second.
         EXPECT_GT(p.z, 3.3f);  // kept most of its sideways speed: slid, did not stick
         EXPECT_TRUE(Touched(w, {-1, 0, 0}));
         EXPECT_TRUE(w.grounded);
       }},
      {"a 30 degree ramp: walks up it",
       [&](CharacterMoverTest& t) {
         t.Box("Ramp", {4, 0, 0}, {6, 0.5f, 6}, {0, 0, 30});
       },
       {2.5f, 0, 0},
       {3, 0, 0},
       60,
       [&](const CharacterMover& m, const Walked& w) {
         EXPECT_GT(m.GetTransform().Position().y, 1.0f);
         EXPECT_TRUE(w.grounded);
         // Turning the box 30 degrees about z tilts its up normal to (-0.5, 0.87, 0).
         EXPECT_TRUE(Touched(w, {-std::sin(rad30), std::cos(rad30), 0}));
       }},
      {"a 50 degree slope: stands on it grounded, touching the slope",
       [&](CharacterMoverTest& t) {
         t.Box("Slope", {0, 0, 0}, {16, 0.5f, 8}, {0, 0, 50});
       },
       {4, 5.5f, 0},
       {0, 0, 0},
       20,
       [&](const CharacterMover&, const Walked& w) {
         EXPECT_TRUE(w.grounded);
         // The mover starts slightly above the slope and has to drop first, so not all 20 steps
         // can be required.
         EXPECT_GT(w.groundedSteps, 10);
         EXPECT_TRUE(Touched(w, {-std::sin(rad50), std::cos(rad50), 0}, 0.03f));
       }},
      {"a 50 degree slope: cannot walk up it",
       [&](CharacterMoverTest& t) {
         // Without the slope the run would end at x = 5.6, where the surface is about 2.3 high;
         // staying below 0.45 shows that it did not climb.
         t.Box("Slope", {4, 0, 0}, {6, 0.5f, 6}, {0, 0, 50});
       },
       {2, 0, 0},
       {3, 0, 0},
       60,
       [&](const CharacterMover& m, const Walked&) { EXPECT_LT(m.GetTransform().Position().y, 0.45f); }},
      {"a low ceiling: walks under it on the floor",
       [](CharacterMoverTest& t) {
         // The underside is at 2.4 - 0.25 = 2.15, which leaves 0.15 above a mover 2 units tall.
         t.Box("Ceiling", {3, 2.4f, 0}, {4, 0.5f, 4});
       },
       {0, 0, 0},
       {4, 0, 0},
       40,
       [](const CharacterMover& m, const Walked& w) {
         const Vec3 p = m.GetTransform().Position();
         EXPECT_GT(p.x, 3.0f);
         EXPECT_NEAR(p.y, 0.0f, 0.05f);
         EXPECT_TRUE(w.grounded);
       }},
      {"a ledge lower than the step height: steps onto it",
       [](CharacterMoverTest& t) {
         // Its top is at 0.2 and its near face at x = 2. The blocking ledge below has the same
         // face but a top at 0.6, so the step height must lie between the two.
         t.Box("Ledge", {3, 0.1f, 0}, {2, 0.2f, 4});
       },
       {0, 0, 0},
       {3, 0, 0},
       50,
       [](const CharacterMover& m, const Walked& w) {
         const Vec3 p = m.GetTransform().Position();
         EXPECT_GT(p.x, 2.5f);
         EXPECT_NEAR(p.y, 0.2f, 0.05f);
         EXPECT_TRUE(w.grounded);
       }},
      {"a ledge higher than the step height: blocks",
       [](CharacterMoverTest& t) {
         t.Box("Ledge", {3, 0.3f, 0}, {2, 0.6f, 4});
       },
       {0, 0, 0},
       {3, 0, 0},
       50,
       [](const CharacterMover& m, const Walked& w) {
         const Vec3 p = m.GetTransform().Position();
         EXPECT_LT(p.x, 2.0f - 0.4f + 1e-3f);
         EXPECT_NEAR(p.y, 0.0f, 0.05f);
         EXPECT_TRUE(Touched(w, {-1, 0, 0}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterMoverTest& self = *this;
    // Each case gets a fresh arena: objects of the previous case are destroyed.
    for (const char* name : {"Floor", "Wall", "Ramp", "Slope", "Ceiling", "Ledge", "Player"}) {
      while (GameObject* old = world.FindObject(name)) world.Destroy(*old);
    }
    // The count is checked after a step and before the new floor is added, so leftovers cannot
    // affect the next case. A case that builds an object under a new name must add that name to
    // the list above, or this assertion fails.
    Step();
    ASSERT_EQ(physics.ColliderCount(), 0u);
    Floor();
    if (c.build) c.build(self);
    CharacterMover& mover = Mover(c.feet);
    const Walked walked = Walk(mover, c.run, c.steps);
    c.check(mover, walked);
  }
}

TEST_F(CharacterMoverTest, JumpIntoALowCeilingStopsBelowItAndReportsIt) {
  Floor();
  Box("Ceiling", {0, 2.75f, 0}, {4, 0.5f, 4});  // underside 0.5 above the head
  CharacterMover& mover = Mover({0, 0, 0});
  // Lets the mover settle, so that losing the grounded state below is the effect of the jump.
  Walk(mover, {}, 5);
  ASSERT_TRUE(mover.IsGrounded());
  const int flags = mover.Move({0, 1.0f, 0});
  EXPECT_TRUE(flags & CharacterMover::kAbove);
  EXPECT_FALSE(mover.IsGrounded());
  // The move asks for 1.0, but only 0.5 is free above the head.
  EXPECT_NEAR(mover.GetTransform().Position().y, 0.5f, 0.05f);
  ASSERT_FALSE(mover.Contacts().empty());
  EXPECT_NEAR(mover.Contacts().back().normal.y, -1.0f, 0.02f);
}

TEST_F(CharacterMoverTest, RemoteCharactersBlockTheMover) {
  Floor();
  GameObject& remote = Object("Remote", {3, 0, 0});
  Add<CapsuleCollider>(remote, [](CapsuleCollider& c) {
    c.radius = 0.4f;
    c.center = {0, 1, 0};
    c.layer = "Character";
  });
  Add<Rigidbody>(remote, [](Rigidbody& r) { r.isKinematic = true; });
  // Activated last, once the collider and the kinematic body are both set up.
  remote.SetActive(true);
  CharacterMover& mover = Mover({0, 0, 0});
  const Walked walked = Walk(mover, {4, 0, 0}, 40);
  // Two radii of 0.4 keep the centres 0.8 apart, so it stops at 2.2 instead of running on to 3.2.
  EXPECT_NEAR(mover.GetTransform().Position().x, 3.0f - 0.8f, 0.05f);
  EXPECT_TRUE(Touched(walked, {-1, 0, 0}));
}

TEST_F(CharacterMoverTest, DisabledMoverNeitherMovesNorCollidesNorIsFound) {
  Floor();
  CharacterMover& mover = Mover({0, 0, 0});
  Walk(mover, {}, 3);
  mover.SetEnabled(false);
  EXPECT_EQ(mover.Move({1, 0, 0}), CharacterMover::kNone);
  EXPECT_EQ(mover.GetTransform().Position().x, 0.0f);
  std::vector<Collider*> found;
  // The sphere and the ray both pass through the middle of the body. No physics step runs in
  // between, so disabling and enabling must take effect on queries at once.
  physics.OverlapSphere({0, 1, 0}, 0.5f, found);
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(physics.Raycast({0, 1, -5}, {0, 0, 1}, 10.0f).has_value());
  mover.SetEnabled(true);
  auto hit = physics.Raycast({0, 1, -5}, {0, 0, 1}, 10.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &mover);
}

TEST_F(CharacterMoverTest, PlaceTeleportsAndLiftsOutOfTheFloor) {
  Floor();
  Box("Wall", {5, 1.5f, 0}, {1, 3, 10});
  CharacterMover& mover = Mover({0, 0, 0});
  // Through the wall without sweeping, half sunk into the floor: pushed up to stand on it.
  mover.Place({8, -0.5f, 0});
  const Vec3 p = mover.GetTransform().Position();
  // The wall covers x from 4.5 to 5.5, so a swept move would have stopped in front of it.
  EXPECT_NEAR(p.x, 8.0f, 1e-3f);
  EXPECT_GT(p.y, -0.05f);
  EXPECT_LT(p.y, 0.1f);
  Walk(mover, {}, 3);
  EXPECT_TRUE(mover.IsGrounded());
  EXPECT_NEAR(mover.GetTransform().Position().x, 8.0f, 1e-3f);
}

TEST_F(CharacterMoverTest, PlacedIntoAndOutOfATriggerEntersThenExits) {
  Floor();
  GameObject& zone = Box("Zone", {10, 1, 0}, {4, 2, 4}, {}, true);
  auto& probe = zone.AddComponent<ContactProbe>();
  CharacterMover& mover = Mover({0, 0, 0});
  Step();
  EXPECT_TRUE(probe.Take().empty());
  mover.Place({10, 0, 0});
  Step();
  // The whole list is compared, so the step that enters must not report a stay as well.
  EXPECT_EQ(probe.Take(), (std::vector<std::string>{"enter:Player"}));
  Step(2);
  EXPECT_EQ(probe.Take(), (std::vector<std::string>{"stay:Player", "stay:Player"}));
  mover.Place({-10, 0, 0});
  Step();
  EXPECT_EQ(probe.Take(), (std::vector<std::string>{"exit:Player"}));
  // One more step shows that the exit is reported once and that no stay follows it.
  Step();
  EXPECT_TRUE(probe.Take().empty());
}

TEST_F(CharacterMoverTest, RadiusSetAtRunTimeChangesWhereAWallStopsIt) {
  Floor();
  Box("Wall", {3, 1.5f, 0}, {1, 3, 10});
  CharacterMover& mover = Mover({0, 0, 0});
  mover.SetRadius(0.8f);
  Walk(mover, {5, 0, 0}, 40);
  // The wall's near face is at 2.5, so the mover stops at 1.7; with a radius of 0.4 it would reach
  // 2.1.
  EXPECT_NEAR(mover.GetTransform().Position().x, 2.5f - 0.8f, 0.05f);
}

}  // namespace
}  // namespace engine
