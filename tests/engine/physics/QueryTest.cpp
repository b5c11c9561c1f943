/*
 * Asks the physics world what a ray or a sphere meets and compares the answers with distances
 * worked out from the shapes. Queries run right after the objects are activated, with no step in
 * between, so colliders must be findable at once. Layer masks, an ignored object and a trigger
 * flag narrow the results. The mesh test also lets a mover land on a triangle floor.
 */
#include "PhysicsScene.h"

#include "engine/physics/MeshCollider.h"

#include <algorithm>

namespace engine {
namespace {

using test::PhysicsScene;

class QueryTest : public PhysicsScene {
 protected:
  // A bot: a kinematic capsule on its root, like a remote character.
  GameObject& Bot(const std::string& name, Vec3 feet) {
    GameObject& object = Object(name, feet);
    Add<CapsuleCollider>(object, [](CapsuleCollider& c) {
      c.radius = 0.4f;
      c.height = 2.0f;
      c.center = {0, 1, 0};
      c.layer = "Bot";
    });
    Add<Rigidbody>(object, [](Rigidbody& r) { r.isKinematic = true; });
    object.SetActive(true);
    return object;
  }
};

TEST_F(QueryTest, SightRaySkipsTriggersAndTheCastersOwnCapsule) {
  GameObject& bot = Bot("Bot", {0, 0, 0});
  // Spans z = 2.5 to 3.5, between the eye and the wall, so the ray would stop here if it counted
  // triggers.
  Box("SafeZone", {0, 1, 3}, {4, 4, 1}, {}, true);
  GameObject& wall = Box("Wall", {0, 1, 8}, {4, 4, 1});
  const Vec3 eye{0, 1.5f, 0};  // inside the bot's own capsule

  auto hit = physics.Raycast(eye, {0, 0, 1}, 20.0f, &bot);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(&hit->GetGameObject(), &wall);
  // The wall is 1 deep around z = 8, so its near face lies at 7.5.
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 7.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

  // Masked to another layer, or too short: nothing.
  EXPECT_FALSE(physics.Raycast(eye, {0, 0, 1}, 20.0f, physics.Layers().Mask({"Ground"}), &bot).has_value());
  EXPECT_FALSE(physics.Raycast(eye, {0, 0, 1}, 5.0f, &bot).has_value());
  // From outside, the bot itself is what a ray finds.
  auto atBot = physics.Raycast({0, 1, -5}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(atBot.has_value());
  EXPECT_EQ(&atBot->GetGameObject(), &bot);
  // At y = 1 the ray meets the capsule's straight side at z = -0.4, and 5 - 0.4 = 4.6.
  EXPECT_NEAR(atBot->distance, 4.6f, 1e-3f);
}

TEST_F(QueryTest, OverlapReturnsEveryColliderOnceTheCastersIncluded) {
  Floor();
  CharacterMover& caster = Mover({0, 0, 0});
  GameObject& friendBot = Bot("Friend", {3, 0, 0});
  GameObject& crate = Box("Crate", {-3, 0.5f, 0}, {1, 1, 1});
  GameObject& pickup = Box("Pickup", {0, 0.5f, 3}, {1, 1, 1}, {}, true);
  Bot("FarBot", {30, 0, 0});
  // The caster carries a second collider on a child (a skill object's own capsule).
  GameObject& skill = Object("Skill", {0, 1, 0});
  // The caster stands at the origin, so the skill's world and local positions are the same.
  skill.GetTransform().SetParent(&caster.GetTransform());
  Add<SphereCollider>(skill, [](SphereCollider& s) { s.radius = 0.3f; });
  skill.SetActive(true);

  std::vector<Collider*> found;
  physics.OverlapSphere({0, 1, 0}, 5.0f, found);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(c->GetGameObject().Name());
  // Sorted so that the check does not depend on the order of the results; a collider reported
  // twice would still show as a repeated name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Crate", "Floor", "Friend", "Pickup", "Player", "Skill"}));
  EXPECT_EQ(found.size(), 6u);
  (void)friendBot;
  (void)crate;

  // `found` is reused without clearing, so each call has to replace the earlier results. The final
  // `false` leaves out triggers, here the pickup.
  physics.OverlapSphere({0, 1, 0}, 5.0f, found, PhysicsLayers::kAllLayers, false);
  EXPECT_EQ(
      std::count_if(found.begin(), found.end(), [&](Collider* c) { return &c->GetGameObject() == &pickup; }),
      0);
  physics.OverlapSphere({0, 1, 0}, 5.0f, found, physics.Layers().Mask({"Character", "Bot"}));
  // The player on Character and Friend on Bot; FarBot shares the layer but is 30 units away.
  EXPECT_EQ(found.size(), 2u);
}

TEST_F(QueryTest, MeshCollidersAnswerRaysAndCarryTheMover) {
  GameObject& ground = Object("MeshFloor", {0, 0, 0});
  Add<MeshCollider>(ground, [](MeshCollider& m) {
    m.convex = false;
    m.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    // Both triangles run counter-clockwise seen from above, so their normals point up, as the
    // downward ray expects.
    m.indices = {0, 2, 1, 0, 3, 2};
    m.layer = "Ground";
  });
  ground.SetActive(true);
  GameObject& rock = Object("Rock", {5, 0, 0});
  Add<MeshCollider>(rock, [](MeshCollider& m) {
    // Five points and no indices: a pyramid with its base from -1 to 1 and its tip at y = 2.
    m.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}};
  });
  rock.SetActive(true);

  auto down = physics.Raycast({3, 5, 3}, {0, -1, 0}, 10.0f, physics.Layers().Mask({"Ground"}));
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(&down->GetGameObject(), &ground);
  EXPECT_NEAR(down->point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(down->normal.y, 1.0f, 1e-3f);
  auto side = physics.Raycast({0, 0.5f, 0}, {1, 0, 0}, 10.0f);
  ASSERT_TRUE(side.has_value());
  EXPECT_EQ(&side->GetGameObject(), &rock);
  // At y = 0.5, a quarter of the way up, the half-width has shrunk from 1 to 0.75, so the near
  // side is at 5 - 0.75 = 4.25.
  EXPECT_NEAR(side->point.x, 4.25f, 0.05f);

  CharacterMover& mover = Mover({0, 0.5f, 0});
  // Ten moves ask for 3 units down from a height of 0.5, so the mover ends near 0 only if the mesh
  // stops it.
  for (int i = 0; i < 10; ++i) {
    mover.Move({0, -0.3f, 0});
    Step();
  }
  EXPECT_TRUE(mover.IsGrounded());
  EXPECT_NEAR(mover.GetTransform().Position().y, 0.0f, 0.05f);
}

}  // namespace
}  // namespace engine
