// The cost of one World::Frame for a scene of N objects, each with a component that works every frame.

#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Component {
 public:
  void Update(float dt) override { GetTransform().Rotate(engine::Vec3::Up(), 90.0f * dt); }
};

// Every frame, plus the 50 Hz step: a typical mover.
class Mover : public engine::Component {
 public:
  void Update(float dt) override { _phase += dt; }
  void FixedUpdate(float dt) override {
    auto& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + engine::Vec3{0, 0, dt});
  }

 private:
  float _phase = 0.0f;
};

template <class T>
void BM_Frame(benchmark::State& state) {
  engine::World world;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("Object").AddComponent<T>();
  world.Frame(1.0f / 60.0f);  // Start calls out of the way
  for (auto _ : state) world.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}

// Objects under parents: world-space queries walk the chain.
void BM_FrameNested(benchmark::State& state) {
  engine::World world;
  const auto count = static_cast<int>(state.range(0));
  engine::Transform* parent = nullptr;
  for (int i = 0; i < count; ++i) {
    auto& object = world.CreateObject("Object", nullptr, i % 10 == 0 ? nullptr : parent);
    object.AddComponent<Spinner>();
    parent = &object.GetTransform();
  }
  world.Frame(1.0f / 60.0f);
  for (auto _ : state) world.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}

// Create and destroy churn: objects made from a template and destroyed each frame.
void BM_FrameSpawnAndDestroy(benchmark::State& state) {
  engine::World world;
  world.Registry().Register<Spinner>("Spinner");
  engine::Template source(
      "Bench/Item",
      {{"name", "Item"}, {"components", {{{"type", "Spinner"}}}}, {"children", {{{"name", "Child"}}}}});
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < count; ++i) made.push_back(world.Instantiate(source));
    world.Frame(1.0f / 60.0f);
    for (auto* object : made) world.Destroy(*object);
    world.Frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Frame, Spinner)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Frame, Mover)->Arg(1000);
BENCHMARK(BM_FrameNested)->Arg(1000);
BENCHMARK(BM_FrameSpawnAndDestroy)->Arg(100);

BENCHMARK_MAIN();
