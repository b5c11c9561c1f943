// One 50 Hz step of a busy match: 18 characters moving with collide-and-slide (the run and the free
// velocity, two moves each), 60 projectiles in flight with continuous collision detection and 30 trigger
// volumes, in a walled arena with some cover. The figure is the cost of World::Frame(0.02) with exactly
// one fixed step: the movers' FixedUpdate, the physics step and its contact delivery.

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265f;

// Walks in a slow circle and falls under gravity, like the game's owned character.
class Walker : public engine::Component {
 public:
  explicit Walker(float phase) : _phase(phase) {}
  void FixedUpdate(float dt) override {
    auto* mover = GetComponent<engine::CharacterMover>();
    _phase += dt * 0.7f;
    mover->Move(Vec3{std::cos(_phase), 0, std::sin(_phase)} * (5.0f * dt));
    if (_vy >= -15.0f) _vy += -30.0f * dt;
    mover->Move({0, _vy * dt, 0});
  }

 private:
  float _phase;
  float _vy = 0.0f;
};

// Sends its projectile back to the middle once it has flown far, so that 60 stay in flight.
class Recycler : public engine::Component {
 public:
  void FixedUpdate(float) override {
    auto& t = GetTransform();
    if (t.Position().SqrLength() > 22.0f * 22.0f) t.SetPosition({0, 1, 0});
  }
};

// Counts what the zones hear, so the figure is known to include contact delivery.
class ZoneCounter : public engine::Component {
 public:
  explicit ZoneCounter(long& events) : _events(events) {}
  void OnTriggerEnter(engine::Collider&) override { ++_events; }
  void OnTriggerStay(engine::Collider&) override { ++_events; }
  void OnTriggerExit(engine::Collider&) override { ++_events; }

 private:
  long& _events;
};

engine::GameObject& Box(engine::World& world, Vec3 position, Vec3 size, bool trigger, const char* layer) {
  auto& object = world.CreateObject("Box");
  object.SetActive(false);
  object.GetTransform().SetPosition(position);
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  box.layer = layer;
  object.SetActive(true);
  return object;
}

void BM_PhysicsStep(benchmark::State& state) {
  engine::World world(ARENA_CONTENT_DIR);
  engine::PhysicsWorld physics(world);
  long zoneEvents = 0;
  Box(world, {0, -0.5f, 0}, {80, 1, 80}, false, "Ground");
  for (int side = 0; side < 4; ++side) {
    const float a = side * kPi / 2;
    Box(world, {30 * std::cos(a), 2, 30 * std::sin(a)}, {side % 2 ? 60.0f : 1.0f, 4, side % 2 ? 1.0f : 60.0f},
        false, "Wall");
  }
  for (int i = 0; i < 12; ++i) {  // cover
    const float a = i * 2 * kPi / 12;
    Box(world, {18 * std::cos(a), 0.75f, 18 * std::sin(a)}, {2, 1.5f, 2}, false, "Wall");
  }
  for (int i = 0; i < 30; ++i) {  // zones and pickups where the characters walk
    const float a = i * 2 * kPi / 30;
    const float r = 4.0f + 8.0f * static_cast<float>(i % 3);
    Box(world, {r * std::cos(a), 1, r * std::sin(a)}, {2, 2, 2}, true, "Trigger")
        .AddComponent<ZoneCounter>(zoneEvents);
  }
  for (int i = 0; i < 18; ++i) {
    const float a = i * 2 * kPi / 18;
    const float r = 4.0f + 8.0f * static_cast<float>(i % 3);
    auto& object = world.CreateObject("Player" + std::to_string(i));
    object.SetActive(false);
    object.GetTransform().SetPosition({r * std::cos(a), 0.05f, r * std::sin(a)});
    auto& mover = object.AddComponent<engine::CharacterMover>();
    mover.radius = 0.4f;
    mover.center = {0, 1, 0};
    mover.layer = "Character";
    object.AddComponent<Walker>(a);
    object.SetActive(true);
  }
  for (int i = 0; i < 60; ++i) {
    const float a = i * 2 * kPi / 60;
    auto& object = world.CreateObject("Bullet");
    object.SetActive(false);
    object.GetTransform().SetPosition(
        Vec3{std::cos(a), 0, std::sin(a)} * (0.3f * static_cast<float>(i % 20)) + Vec3{0, 1, 0});
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.radius = 0.1f;
    sphere.layer = "Bullet";
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    object.AddComponent<Recycler>();
    object.SetActive(true);
    body.SetVelocity(Vec3{std::cos(a), 0, std::sin(a)} * 40.0f);
  }
  for (int i = 0; i < 50; ++i) world.Frame(0.02f);  // settle onto the floor
  zoneEvents = 0;
  const std::uint64_t firstStep = physics.StepCount();

  for (auto _ : state) {
    world.Frame(0.02f);
    benchmark::DoNotOptimize(physics.StepCount());
  }
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
  state.counters["zoneEventsPerStep"] =
      static_cast<double>(zoneEvents) /
      static_cast<double>(std::max<std::uint64_t>(1, physics.StepCount() - firstStep));
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
