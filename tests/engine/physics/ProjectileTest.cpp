/*
 * Fires small spheres at walls, characters, zones and each other, and checks what they hit and who
 * is told. Bullets are built at rest and without gravity; a test then sets a velocity or applies a
 * push and steps until the first collision or a step limit. Probes on both sides record the hits,
 * so the tests can compare the bullet's view with that of its target. The force and template tests
 * instead read the resulting velocity and position.
 */
#include "PhysicsScene.h"

namespace engine {
namespace {

using test::ContactProbe;
using test::PhysicsScene;
using Events = std::vector<std::string>;

class ProjectileTest : public PhysicsScene {
 protected:
  // Radius 0.1 matters to the distances below: the centre stops about 0.1 short of a surface. With
  // gravity off, the flight stays level.
  GameObject& Bullet(const std::string& name, Vec3 position) {
    GameObject& object = Object(name, position);
    Add<SphereCollider>(object, [](SphereCollider& s) {
      s.radius = 0.1f;
      s.layer = "Bullet";
    });
    Add<Rigidbody>(object, [](Rigidbody& r) { r.useGravity = false; });
    object.SetActive(true);
    return object;
  }
};

TEST_F(ProjectileTest, FastBulletNeverPassesAThinWall) {
  // At 0.02 s a step these speeds cover 0.4, 2, 6 and 20 units. The fastest would go from x = 0 to
  // 20 in one step, so checking end positions alone would miss the wall.
  for (float speed : {20.0f, 100.0f, 300.0f, 1000.0f}) {
    SCOPED_TRACE(speed);
    GameObject& wall = Box("Wall", {10, 1, 0}, {0.05f, 4, 4});  // faces at x = 9.975 and 10.025
    ContactProbe& wallProbe = wall.AddComponent<ContactProbe>();
    GameObject& bullet = Bullet("Bullet", {0, 1, 0});
    ContactProbe& bulletProbe = bullet.AddComponent<ContactProbe>();
    bullet.GetComponent<Rigidbody>()->SetVelocity({speed, 0, 0});
    float furthest = 0.0f;
    // The slowest bullet needs about 25 steps to touch the wall, well within the limit of 40.
    for (int i = 0; i < 40 && bulletProbe.collisions.empty(); ++i) {
      Step();
      // Keeps the greatest x reached, so a bullet that passed the wall and came back would still
      // be caught.
      furthest = std::max(furthest, bullet.GetTransform().Position().x);
    }
    EXPECT_LT(furthest, 10.025f);
    ASSERT_EQ(bulletProbe.collisions.size(), 1u);
    const Collision& hit = bulletProbe.collisions[0];
    EXPECT_EQ(&hit.GetGameObject(), &wall);
    EXPECT_NEAR(hit.point.x, 9.975f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);
    EXPECT_EQ(wallProbe.Take(), (Events{"hit:Bullet"}));
    // Take() empties only the event strings, so the stored collision is still there. Seen from the
    // wall, it carries the bullet's body.
    EXPECT_EQ(wallProbe.collisions[0].rigidbody, bullet.GetComponent<Rigidbody>());
    world.Destroy(bullet);
    world.Destroy(wall);
    Step();
  }
}

TEST_F(ProjectileTest, BulletThatDestroysItselfOnImpactStillReachesWhatItHit) {
  struct DestroyOnHit : Component {
    void OnCollisionEnter(const Collision&) override { GetWorld().Destroy(GetGameObject()); }
  };
  GameObject& wall = Box("Wall", {5, 1, 0}, {0.2f, 4, 4});
  ContactProbe& wallProbe = wall.AddComponent<ContactProbe>();
  GameObject& bullet = Bullet("Bullet", {0, 1, 0});
  // The handle can be tested after the bullet is gone, which the reference cannot.
  ObjectHandle handle = bullet.Handle();
  bullet.AddComponent<DestroyOnHit>();
  bullet.GetComponent<Rigidbody>()->SetVelocity({100, 0, 0});
  // At 2 units a step the wall's face at x = 4.9 is reached in the third step; the rest would
  // expose a second hit.
  Step(10);
  EXPECT_FALSE(handle);
  EXPECT_EQ(wallProbe.Take(), (Events{"hit:Bullet"}));
  EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(ProjectileTest, OnePushOfForceModeChangesVelocityByForceTimesStepOverMass) {
  GameObject& bullet = Bullet("Bullet", {0, 1, 0});
  Rigidbody& body = *bullet.GetComponent<Rigidbody>();
  body.SetMass(2.0f);
  body.AddForce({1000, 0, 0});
  Step();
  // 1000 x 0.02 / 2 = 10 units per second.
  EXPECT_NEAR(body.Velocity().x, 1000.0f * kDt / 2.0f, 1e-3f);
  Step();
  EXPECT_NEAR(body.Velocity().x, 10.0f, 1e-3f);  // pushed once: no further change
  // Two full steps at 10 give 0.4, so the push must change the velocity before the first step
  // moves the body; otherwise only 0.2 would be covered.
  EXPECT_NEAR(bullet.GetTransform().Position().x, 2 * 10.0f * kDt, 1e-3f);
}

TEST_F(ProjectileTest, BulletsPassBulletsAndTriggersAndHitCharacters) {
  GameObject& zone = Box("Zone", {5, 1, 0}, {1, 4, 4}, {}, true);
  ContactProbe& zoneProbe = zone.AddComponent<ContactProbe>();
  GameObject& target = Mover({12, 0, 0}, "Target").GetGameObject();
  ContactProbe& targetProbe = target.AddComponent<ContactProbe>();
  GameObject& a = Bullet("A", {0, 1, 0});
  GameObject& b = Bullet("B", {10, 1, 0});
  ContactProbe& aProbe = a.AddComponent<ContactProbe>();
  a.GetComponent<Rigidbody>()->SetVelocity({50, 0, 0});
  b.GetComponent<Rigidbody>()->SetVelocity({-50, 0, 0});
  // The bullets close at one unit a step each and meet at x = 5, inside the zone. A then touches
  // the target's capsule near x = 11.5, after about 12 steps.
  for (int i = 0; i < 20 && aProbe.collisions.empty(); ++i) Step();
  EXPECT_TRUE(zoneProbe.Take().empty());
  // Exactly one collision, with the target, also shows that A did not collide with B on the way.
  ASSERT_EQ(aProbe.collisions.size(), 1u);
  EXPECT_EQ(&aProbe.collisions[0].GetGameObject(), &target);
  EXPECT_EQ(targetProbe.Take(), (Events{"hit:A"}));
}

TEST_F(ProjectileTest, ShootersBulletIgnoresItsShooterAndHitsTheWallBeyond) {
  Floor();
  CharacterMover& shooter = Mover({0, 0, 0}, "Shooter");
  ContactProbe& shooterProbe = shooter.GetGameObject().AddComponent<ContactProbe>();
  GameObject& wall = Box("Wall", {5, 1, 0}, {0.2f, 4, 4});
  // Spawned inside the shooter's capsule on purpose.
  GameObject& bullet = Bullet("Bullet", {0.2f, 1, 0});
  Rigidbody& body = *bullet.GetComponent<Rigidbody>();
  // Set before the first step, because the bullet spans x = 0.1 to 0.3 inside a capsule of radius
  // 0.4 and would otherwise start in contact.
  body.IgnoreCollisionsWith(shooter.GetGameObject());
  ContactProbe& bulletProbe = bullet.AddComponent<ContactProbe>();
  body.SetVelocity({40, 0, 0});
  for (int i = 0; i < 20 && bulletProbe.collisions.empty(); ++i) Step();
  EXPECT_TRUE(shooterProbe.Take().empty());
  ASSERT_EQ(bulletProbe.collisions.size(), 1u);
  EXPECT_EQ(&bulletProbe.collisions[0].GetGameObject(), &wall);
}

TEST_F(ProjectileTest, TemplateFieldsBuildABody) {
  world.GetResources().AddTemplate("Test/Bullet", nlohmann::json::parse(R"({
    "name": "Bullet",
    "components": [
      {"type": "SphereCollider", "fields": {"Radius": 0.2, "Layer": "Bullet", "Center": [0, 0, 0]}},
      {"type": "Rigidbody", "fields": {"Mass": 0.5, "UseGravity": false, "Continuous": true}}
    ]
  })"));
  GameObject* bullet = world.Instantiate("Test/Bullet", {.position = Vec3{0, 3, 0}});
  ASSERT_NE(bullet, nullptr);
  auto* collider = bullet->GetComponent<SphereCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_FLOAT_EQ(collider->radius, 0.2f);
  // A collider counts as Dynamic here because its object also has a Rigidbody that is not
  // kinematic.
  EXPECT_EQ(collider->GetKind(), Collider::Kind::Dynamic);
  EXPECT_EQ(collider->LayerIndex(), physics.Layers().IndexOf("Bullet"));
  bullet->GetComponent<Rigidbody>()->AddForce({1, 0, 0}, ForceMode::Impulse);
  Step();
  // An impulse is divided by mass without the step time: 1 / 0.5 = 2. The same push as a plain
  // force would give 0.04.
  EXPECT_NEAR(bullet->GetComponent<Rigidbody>()->Velocity().x, 2.0f, 1e-4f);
  EXPECT_NEAR(bullet->GetTransform().Position().y, 3.0f, 1e-4f);  // no gravity
}

}  // namespace
}  // namespace engine
