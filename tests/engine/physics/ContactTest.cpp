/*
 * Steps a small physics world and checks which enter, stay and exit callbacks reach each side of a
 * trigger contact. The fixture adds two builders to the shared scene: a kinematic capsule moved
 * through its transform, and a trigger box that carries a probe. A test builds its objects, moves
 * or removes one of them, steps, then drains the probe, so a drained list covers just what
 * happened since the previous drain. Lists are compared whole, so an unexpected extra event fails
 * too; the loops that carry something through a zone first fold repeated events into one.
 */
#include "PhysicsScene.h"

namespace engine {
namespace {

using test::ContactProbe;
using test::PhysicsScene;
using Events = std::vector<std::string>;

class ContactTest : public PhysicsScene {
 protected:
  // `position` is the foot point: the capsule's centre sits one unit above it. Object() hands the
  // object over inactive, so the layer and isKinematic are in place before SetActive(true).
  GameObject& Kinematic(const std::string& name, Vec3 position) {
    GameObject& object = Object(name, position);
    Add<CapsuleCollider>(object, [](CapsuleCollider& c) {
      c.center = {0, 1, 0};
      c.layer = "Character";
    });
    Add<Rigidbody>(object, [](Rigidbody& r) { r.isKinematic = true; });
    object.SetActive(true);
    return object;
  }
  // The box measures 4 x 2 x 4 around `position`: at {0, 1, 0} it covers x and z from -2 to 2 and
  // y from 0 to 2.
  ContactProbe& Zone(const std::string& name, Vec3 position) {
    return Box(name, position, {4, 2, 4}, {}, true).AddComponent<ContactProbe>();
  }
};

TEST_F(ContactTest, KinematicBodyMovedByItsTransformEntersStaysAndExits) {
  ContactProbe& zone = Zone("Zone", {0, 1, 0});
  GameObject& remote = Kinematic("Remote", {-10, 0, 0});
  ContactProbe& remoteProbe = remote.AddComponent<ContactProbe>();
  Step();
  EXPECT_TRUE(zone.Take().empty());

  remote.GetTransform().SetPosition({0, 0, 0});  // transform sync, as a remote copy gets it
  Step();
  EXPECT_EQ(zone.Take(), (Events{"enter:Remote"}));
  EXPECT_EQ(remoteProbe.Take(), (Events{"enter:Zone"}));
  // The entering step reported the enter alone; stays begin one step later, one per step.
  // remoteProbe is not drained here, so its last check finds these three stays followed by the
  // exit.
  Step(3);
  EXPECT_EQ(zone.Take(), (Events{"stay:Remote", "stay:Remote", "stay:Remote"}));
  remote.GetTransform().SetPosition({10, 0, 0});
  Step();
  EXPECT_EQ(zone.Take(), (Events{"exit:Remote"}));
  EXPECT_EQ(remoteProbe.Take(), (Events{"stay:Zone", "stay:Zone", "stay:Zone", "exit:Zone"}));
}

TEST_F(ContactTest, MoverWalkingThroughAZoneEntersStaysAndExits) {
  Floor();
  ContactProbe& zone = Zone("Zone", {3, 1, 0});
  CharacterMover& mover = Mover({-2, 0, 0});
  Events seen;
  // 60 moves of 0.2 ask for 12 units, from x = -2 to 10. The zone spans x = 1 to 5, so with a
  // radius of 0.4 the capsule touches it from about 0.6 to 5.4.
  for (int i = 0; i < 60; ++i) {
    mover.Move({0.2f, -0.1f, 0});
    Step();
    for (const auto& e : zone.Take()) {
      // Folds a run of equal events into one, so the test does not depend on how many steps the
      // stay lasts. A second enter after an exit would still show up.
      if (seen.empty() || seen.back() != e) seen.push_back(e);
    }
  }
  EXPECT_EQ(seen, (Events{"enter:Player", "stay:Player", "exit:Player"}));
}

TEST_F(ContactTest, PadFlushWithTheFloorIsSteppedOn) {
  Floor();
  // The pad spans y = -0.1 to 0 and the floor holds the feet at about y = 0, so the surfaces
  // barely meet. The enter must arrive without any real depth of overlap.
  GameObject& pad = Box("JumpPad", {3, -0.05f, 0}, {1, 0.1f, 1}, {}, true);  // top at floor level
  ContactProbe& probe = pad.AddComponent<ContactProbe>();
  CharacterMover& mover = Mover({0, 0, 0});
  Events seen;
  for (int i = 0; i < 50; ++i) {
    mover.Move({0.15f, -0.3f, 0});
    Step();
    for (const auto& e : probe.Take()) {
      if (seen.empty() || seen.back() != e) seen.push_back(e);
    }
  }
  EXPECT_EQ(seen, (Events{"enter:Player", "stay:Player", "exit:Player"}));
}

TEST_F(ContactTest, LeavingTheWorldInsideAZoneExitsAtOnce) {
  struct Case {
    const char* name;
    // Takes the fixture as well, because the destroying cases need its world.
    std::function<void(ContactTest&, GameObject&)> leave;
  };
  const Case cases[] = {
      {"mover disabled",
       [](ContactTest&, GameObject& o) { o.GetComponent<CharacterMover>()->SetEnabled(false); }},
      {"object deactivated", [](ContactTest&, GameObject& o) { o.SetActive(false); }},
      {"object destroyed", [](ContactTest& t, GameObject& o) { t.world.Destroy(o); }},
      {"collider destroyed",
       [](ContactTest& t, GameObject& o) { t.world.Destroy(*o.GetComponent<Collider>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContactProbe& zone = Zone(std::string("Zone ") + c.name, {0, 1, 0});
    GameObject& player = Mover({0, 0, 0}, std::string("Player ") + c.name).GetGameObject();
    // Copied now, because leave() may destroy the player and `player` must not be read after that.
    const std::string name = player.Name();
    ObjectHandle handle = player.Handle();
    Step();
    EXPECT_EQ(zone.Take(), (Events{"enter:" + name}));
    c.leave(*this, player);
    EXPECT_EQ(zone.Take(), (Events{"exit:" + name}));  // before any further step
    // Two more steps show that the exit is not repeated and that no stay trails after it.
    Step(2);
    EXPECT_TRUE(zone.Take().empty());
    world.Destroy(zone.GetGameObject());
    // The handle yields null once the object is gone; in the other cases the player still exists
    // and has to be cleared before the next one is built on the same spot.
    if (GameObject* left = handle.Get()) world.Destroy(*left);
    Step();
  }
}

TEST_F(ContactTest, DestroyedZoneTellsTheColliderInsideItLeft) {
  ContactProbe& zone = Zone("Zone", {0, 1, 0});
  GameObject& remote = Kinematic("Remote", {0, 0, 0});
  ContactProbe& remoteProbe = remote.AddComponent<ContactProbe>();
  Step();
  EXPECT_EQ(remoteProbe.Take(), (Events{"enter:Zone"}));
  // The exit is delivered inside Destroy, and the probe reads the zone's name during that
  // callback, so the name must still be readable then.
  world.Destroy(zone.GetGameObject());
  EXPECT_EQ(remoteProbe.Take(), (Events{"exit:Zone"}));
  Step();
  EXPECT_TRUE(remoteProbe.Take().empty());
}

TEST_F(ContactTest, SpawnedInsideAZoneEntersAtItsFirstStep) {
  ContactProbe& zone = Zone("Zone", {0, 1, 0});
  Kinematic("Remote", {0, 0, 0});
  Step();
  EXPECT_EQ(zone.Take(), (Events{"enter:Remote"}));
}

TEST_F(ContactTest, NeighbouringZonesExitTheFirstBeforeEnteringTheNext) {
  ContactProbe& first = Zone("First", {0, 1, 0});
  ContactProbe& second = Zone("Second", {5, 1, 0});
  GameObject& remote = Kinematic("Remote", {0, 0, 0});
  Events order;
  // A probe notes only the other object's name, so the zone's own name is put in front to tell the
  // two zones apart.
  auto record = [&](ContactProbe& probe) {
    for (const auto& e : probe.Take()) order.push_back(probe.GetGameObject().Name() + "/" + e);
  };
  Step();
  record(first);
  // First covers x = -2 to 2 and Second x = 3 to 7, so this single jump leaves one and lands in
  // the other.
  remote.GetTransform().SetPosition({5, 0, 0});
  Step();
  // One step, both changes: the exit comes first, so a speed zone's exit cannot undo the next zone's enter.
  record(first);
  record(second);
  EXPECT_EQ(order, (Events{"First/enter:Remote", "First/exit:Remote", "Second/enter:Remote"}));
}

TEST_F(ContactTest, DynamicBodyFliesThroughAZoneEnteringAndExiting) {
  ContactProbe& zone = Zone("Zone", {5, 1, 0});
  GameObject& ball = Object("Ball", {0, 1, 0});
  Add<SphereCollider>(ball, [](SphereCollider& s) { s.radius = 0.2f; });
  Add<Rigidbody>(ball, [](Rigidbody& r) { r.useGravity = false; });
  ball.SetActive(true);
  ball.GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
  Events seen;
  for (int i = 0; i < 60; ++i) {
    Step();
    for (const auto& e : zone.Take()) {
      if (seen.empty() || seen.back() != e) seen.push_back(e);
    }
  }
  EXPECT_EQ(seen, (Events{"enter:Ball", "stay:Ball", "exit:Ball"}));
  // 60 steps x 0.02 s x 10 units per second = 12 units.
  EXPECT_NEAR(ball.GetTransform().Position().x, 12.0f, 0.05f);  // a trigger never slows it
}

// Crate and Inner both lie within the zone, but neither has a Rigidbody or a mover, so the overlap
// must stay silent.
TEST_F(ContactTest, StaticCollidersAndOtherTriggersNeverTouchAZone) {
  ContactProbe& zone = Zone("Zone", {0, 1, 0});
  Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  Box("Inner", {0, 1, 0}, {1, 1, 1}, {}, true);
  Step(3);
  EXPECT_TRUE(zone.Take().empty());
}

TEST_F(ContactTest, ContactsArriveInTheSameFixedStepAfterFixedUpdateAndBeforeUpdate) {
  struct Order : Component {
    Events* out = nullptr;
    bool moved = false;
    void FixedUpdate(float) override {
      out->push_back("fixed");
      // Moves once, from within the fixed step, so the enter can only follow if contacts are
      // worked out after FixedUpdate.
      if (!moved) GetTransform().SetPosition({0, 0, 0});  // into the zone, as transform sync would
      moved = true;
    }
    void Update(float) override { out->push_back("update"); }
    void OnTriggerEnter(Collider&) override { out->push_back("enter"); }
  };
  Zone("Zone", {0, 1, 0});
  GameObject& remote = Kinematic("Remote", {-10, 0, 0});
  Events order;
  remote.AddComponent<Order>().out = &order;
  // A fixed step in this zero-length frame would already move the body and use up the enter
  // expected below.
  world.Frame(0.0f);  // starts the component
  order.clear();
  Step();
  EXPECT_EQ(order, (Events{"fixed", "enter", "update"}));
}

TEST_F(ContactTest, AThrowingHandlerDoesNotStopTheOthers) {
  struct Thrower : Component {
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("bad pickup"); }
  };
  GameObject& zoneObject = Box("Zone", {0, 1, 0}, {4, 2, 4}, {}, true);
  // Sits on the same object as the probe and is added first. The exception must neither keep the
  // enter from the probe nor escape from Step().
  zoneObject.AddComponent<Thrower>();
  ContactProbe& probe = zoneObject.AddComponent<ContactProbe>();
  Kinematic("Remote", {0, 0, 0});
  Step();
  EXPECT_EQ(probe.Take(), (Events{"enter:Remote"}));
}

}  // namespace
}  // namespace engine
