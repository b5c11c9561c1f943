// The cost of one Fire with 10 subscribers, with and without a bound command, and of the bare event below.
#include "engine/di/SignalBus.h"
#include "engine/event/Event.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Tick {
  int Value;
};
struct Counter {
  long long total = 0;
};
// Keeps the address of the Counter it is given, so the counter must outlive the command;
// FireToSubscribers holds it in a shared_ptr for the whole run.
struct TickCommand {
  Counter* counter = nullptr;
  void Construct(Counter& c) { counter = &c; }
  void Execute(const Tick& tick) { counter->total += tick.Value; }
};

void FireToSubscribers(benchmark::State& state, bool withCommand) {
  engine::di::Container container;
  auto counter = std::make_shared<Counter>();
  container.BindInstance(counter);
  engine::di::SignalBus bus(container);
  bus.DeclareSignal<Tick>();
  if (withCommand) bus.BindCommand<Tick, TickCommand>();
  std::vector<engine::Subscription> subscriptions;
  long long sum = 0;
  for (int i = 0; i < 10; ++i) {
    subscriptions.push_back(bus.Subscribe<Tick>([&sum](const Tick& t) { sum += t.Value; }));
  }
  // Binding and subscribing are done by now, so only Fire is timed. Each one adds 10 to sum, and
  // DoNotOptimize keeps those additions from being removed.
  for (auto _ : state) {
    bus.Fire(Tick{1});
    benchmark::DoNotOptimize(sum);
  }
  // An item is one Fire, not one handler call, so the rate isn't multiplied by ten.
  state.SetItemsProcessed(state.iterations());
}

// The same ten adders on a plain Event: the gap to BM_Fire10Subscribers is what the bus adds.
void BM_EventFire10Handlers(benchmark::State& state) {
  engine::Event<int> event;
  std::vector<engine::Subscription> subscriptions;
  long long sum = 0;
  for (int i = 0; i < 10; ++i) subscriptions.push_back(event.Subscribe([&sum](int v) { sum += v; }));
  for (auto _ : state) {
    event.Fire(1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Fire10Subscribers(benchmark::State& state) {
  FireToSubscribers(state, false);
}
void BM_Fire10SubscribersAndCommand(benchmark::State& state) {
  FireToSubscribers(state, true);
}

}  // namespace

BENCHMARK(BM_Fire10Subscribers);
BENCHMARK(BM_Fire10SubscribersAndCommand);
BENCHMARK(BM_EventFire10Handlers);
BENCHMARK_MAIN();
