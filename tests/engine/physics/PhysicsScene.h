#pragma once
// PhysicsScene: a World with a PhysicsWorld on the real layer content, and helpers that build colliders
// the way templates do (fields set before the object becomes active).

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::test {

// Records every contact callback as "<event>:<other object's name>".
class ContactProbe : public Component {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider& other) override { Add("enter", other); }
  void OnTriggerStay(Collider& other) override { Add("stay", other); }
  void OnTriggerExit(Collider& other) override { Add("exit", other); }
  void OnCollisionEnter(const Collision& collision) override {
    collisions.push_back(collision);
    Add("hit", *collision.collider);
  }
  // The events since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
  }

 private:
  void Add(const char* what, Collider& other) {
    events.push_back(std::string(what) + ":" + other.GetGameObject().Name());
  }
};

class PhysicsScene : public ::testing::Test {
 public:
  static constexpr float kDt = 0.02f;

  World world{ARENA_CONTENT_DIR};
  PhysicsWorld physics{world};

  // An object whose components are configured before it becomes active, like a template's.
  GameObject& Object(const std::string& name, Vec3 position, Vec3 euler = {}) {
    GameObject& object = world.CreateObject(name);
    object.SetActive(false);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetEulerAngles(euler);
    return object;
  }
  template <class T>
  T& Add(GameObject& object, const std::function<void(T&)>& setup = nullptr) {
    T& component = object.AddComponent<T>();
    if (setup) setup(component);
    return component;
  }
  GameObject& Box(const std::string& name, Vec3 position, Vec3 size, Vec3 euler = {}, bool trigger = false) {
    GameObject& object = Object(name, position, euler);
    Add<BoxCollider>(object, [&](BoxCollider& c) {
      c.size = size;
      c.isTrigger = trigger;
      c.layer = trigger ? "Trigger" : "Wall";
    });
    object.SetActive(true);
    return object;
  }
  // A floor whose top is at y = 0.
  GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }
  // A mover standing with its feet at `feet` (its capsule centre one unit up).
  CharacterMover& Mover(Vec3 feet, const std::string& name = "Player") {
    GameObject& object = Object(name, feet);
    object.SetTag("Player");
    CharacterMover& mover = Add<CharacterMover>(object, [](CharacterMover& m) {
      m.radius = 0.4f;
      m.height = 2.0f;
      m.center = {0, 1, 0};
      m.layer = "Character";
    });
    object.SetActive(true);
    return mover;
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      world.Frame(kDt);
      ASSERT_EQ(world.LastFixedSteps(), 1);
    }
  }
};

}  // namespace engine::test
