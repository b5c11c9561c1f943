// Navigation costs: building an arena-sized navmesh, building the shipped arena's navmesh from its
// description (what the build runs when the arena changes), and one frame of ten bots that each pick a new
// destination once a second (staggered, as patrols and seeks do).

#include "engine/core/World.h"
#include "engine/level/LevelDescription.h"
#include "engine/level/LevelGeometry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/Navigation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec3;
using engine::nav::NavGeometry;

// Deterministic pseudo-random numbers, so every run builds the same arena.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : _state(seed) {}
  // The state wraps at 32 bits. Its low 8 bits, the least random ones in such a generator, are
  // dropped, and the 24 left fit a float exactly. Divided by 2^24 they give a fraction from 0 up
  // to 1: half way, between -27 and 27, is 0.
  float Next(float lo, float hi) {
    _state = _state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t _state;
};

// 60 x 60 units: floor and boundary, long interior walls, four raised platforms with ramps, pillars and
// scattered cover.
NavGeometry Arena() {
  NavGeometry g;
  // Boxes are given by centre and half extents, so the top of the floor lies at height 0 and
  // everything else is placed from there.
  g.AddBox({0, -0.5f, 0}, {30, 0.5f, 30});
  g.AddBox({0, 1.5f, 30.5f}, {31, 1.5f, 0.5f});
  g.AddBox({0, 1.5f, -30.5f}, {31, 1.5f, 0.5f});
  g.AddBox({30.5f, 1.5f, 0}, {0.5f, 1.5f, 31});
  g.AddBox({-30.5f, 1.5f, 0}, {0.5f, 1.5f, 31});
  // Walls stand at x = -20, -12, -4, 4, 12 and 20, on alternating sides of the middle, each turned
  // 15 degrees further than the one before.
  for (int i = 0; i < 6; ++i) {
    float x = -20.0f + 8.0f * static_cast<float>(i);
    g.AddBox({x, 1.5f, i % 2 ? 8.0f : -8.0f}, {0.3f, 1.5f, 6.0f}, 15.0f * static_cast<float>(i));
  }
  // The signs mirror one platform and its ramp into four corners. A platform centred on 20 reaches
  // in to 16, and a ramp centred on 13 with length 6 ends at 16 too, so they meet; moving one
  // without the other opens a gap. The half turn makes ramps on the negative side climb outwards
  // as well.
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      g.AddBox({20 * sx, 0.75f, 20 * sz}, {4, 0.75f, 4});
      g.AddRamp({20 * sx, 0.75f, 13 * sz}, {3, 1.5f, 6}, sz > 0 ? 0.0f : 180.0f);
    }
  }
  for (int i = 0; i < 8; ++i) {
    float angle = 0.785398f * static_cast<float>(i);
    g.AddCylinder({12 * std::cos(angle), 2, 12 * std::sin(angle)}, 0.8f, 4, 16);
  }
  Lcg random(7);
  // Each draw moves the sequence on, so adding or removing one changes every later box and makes
  // timings incomparable with earlier runs. The centre is raised by the half height to rest the
  // box on the floor.
  for (int i = 0; i < 30; ++i) {
    Vec3 at(random.Next(-27, 27), 0, random.Next(-27, 27));
    Vec3 half(random.Next(0.5f, 1.2f), random.Next(0.4f, 1.0f), random.Next(0.5f, 1.2f));
    at.y = half.y;
    g.AddBox(at, half, random.Next(0, 90));
  }
  return g;
}

void BM_BuildArenaNavmesh(benchmark::State& state) {
  NavGeometry arena = Arena();
  engine::nav::NavBuildResult result;
  for (auto _ : state) {
    result = engine::nav::NavMeshBuilder::Build(arena, {});
    benchmark::DoNotOptimize(result.blob.data());
  }
  // The result is declared outside the loop, so the error and the counters describe the last
  // build.
  if (!result.Ok()) state.SkipWithError(result.error.c_str());
  state.counters["triangles"] = static_cast<double>(arena.TriangleCount());
  state.counters["polygons"] = result.polygonCount;
  state.counters["blob_bytes"] = static_cast<double>(result.blob.size());
}
BENCHMARK(BM_BuildArenaNavmesh)->Unit(benchmark::kMillisecond);

// The description's triangles and the Recast build of content/arenas/Arena.json.
void BM_BuildShippedArenaNavmesh(benchmark::State& state) {
  std::ifstream in(engine::level::LevelDescription::DescriptionFile(ARENA_CONTENT_DIR, "Arena"));
  std::ostringstream text;
  text << in.rdbuf();
  // Reading and parsing happen once, ahead of the loop; the timing covers turning the description
  // into triangles and building from them.
  const engine::level::LevelDescription arena = engine::level::LevelDescription::FromText(text.str());
  engine::nav::NavBuildResult result;
  std::size_t triangles = 0;
  for (auto _ : state) {
    const NavGeometry geometry = engine::level::LevelGeometry::NavInput(arena);
    triangles = geometry.TriangleCount();
    result = engine::nav::NavMeshBuilder::Build(geometry, {});
    benchmark::DoNotOptimize(result.blob.data());
  }
  if (!result.Ok()) state.SkipWithError(result.error.c_str());
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["polygons"] = result.polygonCount;
  state.counters["blob_bytes"] = static_cast<double>(result.blob.size());
}
BENCHMARK(BM_BuildShippedArenaNavmesh)->Unit(benchmark::kMillisecond);

void BM_TenAgentsRepathOnceASecond(benchmark::State& state) {
  constexpr int kAgents = 10;
  constexpr int kFramesPerSecond = 60;
  constexpr float kFrame = 1.0f / kFramesPerSecond;
  engine::nav::NavBuildResult built = engine::nav::NavMeshBuilder::Build(Arena(), {});
  engine::World world;
  engine::nav::Navigation navigation;
  std::string error;
  if (!built.Ok() || !navigation.Load(built.blob, error)) {
    state.SkipWithError(("no navmesh: " + built.error + error).c_str());
    return;
  }
  navigation.Attach(world);
  // Set before the bots are made, so that their agents are handed the navigation through
  // Construct.
  world.ActiveScene()->SetInjector([&](engine::Component& c) {
    if (auto* agent = dynamic_cast<engine::nav::NavAgent*>(&c)) agent->Construct(navigation);
  });
  Lcg random(11);
  std::vector<Vec3> goals;
  for (int i = 0; i < 256; ++i) {
    // Points with no navmesh nearby are left out, so goals can hold fewer than 256. The first ten
    // serve as starting places, which is why nextGoal begins at kAgents.
    if (auto p = navigation.NearestPoint({random.Next(-28, 28), 0, random.Next(-28, 28)}))
      goals.push_back(*p);
  }
  std::vector<engine::nav::NavAgent*> agents;
  for (int i = 0; i < kAgents; ++i) {
    auto& object = world.CreateObject("Bot" + std::to_string(i));
    object.GetTransform().SetPosition(goals[static_cast<std::size_t>(i)]);
    agents.push_back(&object.AddComponent<engine::nav::NavAgent>());
  }
  std::size_t nextGoal = kAgents;
  long frame = 0;
  double worst = 0.0;
  double walked = 0.0;
  auto step = [&] {
    // Each agent re-paths once a second, on its own frame of the second.
    for (int i = 0; i < kAgents; ++i) {
      // With 60 frames and 10 agents the spacing is 6: agent 0 re-paths on frames 0 and 60, agent
      // 1 on 6 and 66, agent 9 on 54. No frame carries two requests.
      if (frame % kFramesPerSecond == i * (kFramesPerSecond / kAgents)) {
        agents[static_cast<std::size_t>(i)]->SetDestination(goals[nextGoal++ % goals.size()]);
      }
    }
    world.Frame(kFrame);
    ++frame;
    // Speed times frame time is distance. The warm-up steps are included here and in frame alike,
    // so the mean speed below stays consistent.
    for (auto* agent : agents) walked += agent->Velocity().Length() * kFrame;
  };
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) step();  // paths and neighbours settled
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    step();
    // The benchmark itself reports an average, which would hide a single slow frame, so the
    // longest step is tracked separately. Warm-up steps don't count towards it.
    worst = std::max(
        worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["worst_frame_us"] = worst;
  // A sanity figure: bots that walk at about their 3.5 u/s show the frames did real steering work.
  state.counters["mean_speed"] = walked / (static_cast<double>(frame) * kFrame * kAgents);
  state.counters["agents_on_mesh"] = static_cast<double>(navigation.Crowd()->LiveCount());
}
BENCHMARK(BM_TenAgentsRepathOnceASecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
