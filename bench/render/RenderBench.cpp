// Whole-frame costs on the GPU the machine has (Mesa llvmpipe on the build machines):
//   BM_EmptyFrame      a frame with nothing in it (clear, GPU finished, swap): the floor under every frame
//   BM_MenuUiFrame     one frame of a main-menu-like screen with a settings popup over it
//   BM_LitSolidsFrame  one frame of 500 lit solids on a floor seen from above
//   BM_ArenaMatchFrame a whole windowed client frame of the match: the shipped arena (one merged static
//                      mesh), 8 capsule characters with facing markers, names and life bars, 20 projectiles,
//                      6 pickups, 4 effect billboards and 2 skill rings, the whole arena in view, physics
//                      stepping its colliders, a HUD line of text
//   BM_ArenaMatchDraw  the drawing of that frame alone (scene pass, rings, labels, UI, GPU finished)
//   BM_WindowedMenuFrame  a whole windowed client frame over that menu (World::Frame through the Display:
//                      input poll, scene pass with no camera, UI, swap), with one routine waiting per frame
//   BM_MenuUiLayout    the same menu laid out and hit-tested without drawing
//   BM_HeadlessMenuFrame  a whole headless client frame over that menu (Display without a window, one
//                      routine waiting frame by frame, a hover test), what a headless run pays per frame
// Each reports allocs/frame: heap allocations per iteration once the first frames have warmed up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/BillboardRenderer.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/GroundRing.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Allocations per iteration over the timed loop; the caller runs a few untimed warm-up frames first.
class AllocationsPerIteration {
 public:
  explicit AllocationsPerIteration(benchmark::State& state)
      : _state(state), _start(AllocationCounter::Count()) {}
  ~AllocationsPerIteration() {
    const double count = static_cast<double>(AllocationCounter::Count() - _start);
    _state.counters["allocs/frame"] =
        count / static_cast<double>(std::max<benchmark::IterationCount>(1, _state.iterations()));
  }

 private:
  benchmark::State& _state;
  std::uint64_t _start;
};

// A component whose routine waits frame after frame, as menu animations and waits do.
class FrameWaiter : public Component {
 public:
  void Start() override { StartRoutine(Wait()); }

 private:
  static Routine Wait() {
    for (;;) {
      auto next = NextFrame();
      co_await next;
    }
  }
};

// One window for the whole run: a windowed Display on its own World, whose renderer the frame benchmarks
// share (a second window would need its GL context made current by hand).
struct Gpu {
  World world;
  std::unique_ptr<Display> display;
  Window* window = nullptr;
  Renderer* renderer = nullptr;
};

Gpu& SharedGpu() {
  static Gpu gpu;
  static const bool opened = [] {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DisplayOptions options;
    options.window = {"bench", kWidth, kHeight, false, false, true, true};
    options.contentRoot = ARENA_CONTENT_DIR;
    std::string error;
    gpu.display = Display::Create(gpu.world, options, error);
    if (!gpu.display) {
      std::fprintf(stderr, "render_bench: %s\n", error.c_str());
      return false;
    }
    gpu.window = gpu.display->GetWindow();
    gpu.renderer = gpu.display->GetRenderer();
    return true;
  }();
  (void)opened;
  return gpu;
}

GameObject& Element(World& world, GameObject& parent, const char* name, Vec2 anchor, Vec2 position,
                    Vec2 size) {
  GameObject& o = world.CreateObject(name, nullptr, &parent.GetTransform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return o;
}

Text& Label(World& world, GameObject& parent, const char* text, float size) {
  GameObject& o = world.CreateObject("Label", nullptr, &parent.GetTransform());
  o.AddComponent<RectTransform>().StretchToParent();
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = "MiddleCenter";
  return t;
}

// Title, play button, currency counters, level bar, six panel buttons, and a settings popup with a dimmed
// backdrop and two volume sliders.
void BuildMenu(World& world) {
  GameObject& menu = world.CreateObject("Menu");
  menu.AddComponent<RectTransform>();
  menu.AddComponent<Canvas>();
  GameObject& back = Element(world, menu, "Background", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  back.AddComponent<Image>().color = {0.1f, 0.12f, 0.2f, 1};
  Label(world, Element(world, menu, "Title", {0.5f, 1}, {0, -160}, {1200, 160}), "ARENA", 140).bold = true;
  GameObject& play = Element(world, menu, "Play", {0.5f, 0}, {0, 220}, {420, 140});
  play.AddComponent<Image>().color = {0.9f, 0.5f, 0.1f, 1};
  play.AddComponent<Button>();
  Label(world, play, "PLAY", 64);
  for (int i = 0; i < 2; ++i) {
    GameObject& counter = Element(world, menu, "Currency", {1, 1}, {-220.0f - 330 * i, -70}, {300, 80});
    counter.AddComponent<Image>().color = {0, 0, 0, 0.5f};
    Label(world, counter, i ? "Gold 120" : "Coins 4500", 40);
  }
  GameObject& level = Element(world, menu, "Level", {0, 1}, {340, -70}, {600, 60});
  level.AddComponent<Image>().color = {0.2f, 0.2f, 0.2f, 1};
  auto& fill = world.CreateObject("Fill", nullptr, &level.GetTransform());
  fill.AddComponent<RectTransform>().StretchToParent();
  fill.AddComponent<Image>().color = {0.3f, 0.8f, 0.3f, 1};
  level.AddComponent<Slider>().SetValue(0.4f);
  Label(world, level, "level 3   150/400", 34);
  const char* panels[] = {"Settings", "Attributes", "Skills", "Leaderboard", "Shop", "Skins"};
  for (int i = 0; i < 6; ++i) {
    GameObject& b = Element(world, menu, panels[i], {0, 0.5f}, {180, 250.0f - 100 * i}, {300, 80});
    b.AddComponent<Image>().color = {0.25f, 0.3f, 0.45f, 1};
    b.AddComponent<Button>();
    Label(world, b, panels[i], 36);
  }
  GameObject& popup = world.CreateObject("Popup");
  popup.AddComponent<RectTransform>();
  popup.AddComponent<Canvas>().sortOrder = 10;
  popup.AddComponent<CanvasGroup>().alpha = 0.95f;
  GameObject& dim = Element(world, popup, "Dim", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  dim.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  GameObject& window = Element(world, popup, "Window", {0.5f, 0.5f}, {0, 0}, {900, 600});
  window.AddComponent<Image>().color = {0.9f, 0.9f, 0.92f, 1};
  Label(world, Element(world, window, "Caption", {0.5f, 1}, {0, -60}, {800, 80}), "Settings", 56);
  for (int i = 0; i < 2; ++i) {
    GameObject& s = Element(world, window, "Volume", {0.5f, 0.5f}, {100, 60.0f - 140 * i}, {500, 40});
    s.AddComponent<Image>().color = {0.5f, 0.5f, 0.5f, 1};
    auto& f = world.CreateObject("Fill", nullptr, &s.GetTransform());
    f.AddComponent<RectTransform>().StretchToParent();
    f.AddComponent<Image>().color = {0.2f, 0.5f, 0.9f, 1};
    s.AddComponent<Slider>().SetValue(0.7f);
    auto& name = Element(world, window, "Name", {0.5f, 0.5f}, {-300, 60.0f - 140 * i}, {250, 60});
    Label(world, name, i ? "SFX" : "Music", 40);
  }
}

void BM_EmptyFrame(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no OpenGL context");
  for (auto _ : state) {
    gpu.renderer->BeginFrame({0, 0, 0, 1}, 1.0f / 60);
    gpu.renderer->EndFrame();
    gpu.renderer->Finish();
    gpu.window->Swap();
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuUiFrame(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no OpenGL context");
  World world;
  UiSystem ui(world);
  BuildMenu(world);
  ui.SetScreenSize({kWidth, kHeight});
  auto frame = [&] {
    gpu.renderer->BeginFrame({0, 0, 0, 1}, 1.0f / 60);
    ui.Draw(gpu.renderer->Ui());
    gpu.renderer->EndFrame();
    gpu.renderer->Finish();
    gpu.window->Swap();
  };
  for (int i = 0; i < 3; ++i) frame();
  AllocationsPerIteration allocations(state);
  for (auto _ : state) frame();
}
BENCHMARK(BM_MenuUiFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowedMenuFrame(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no OpenGL context");
  World& world = gpu.world;
  BuildMenu(world);
  world.FindObject("Menu")->AddComponent<FrameWaiter>();
  gpu.display->Attach();
  auto frame = [&] {
    world.Frame(1.0f / 60);
    gpu.renderer->Finish();
  };
  for (int i = 0; i < 3; ++i) frame();
  {
    AllocationsPerIteration allocations(state);
    for (auto _ : state) frame();
  }
  gpu.display->Detach();
  for (const char* root : {"Menu", "Popup"}) world.Destroy(*world.FindObject(root));
  world.Frame(0);
}
BENCHMARK(BM_WindowedMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LitSolidsFrame(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no OpenGL context");
  std::vector<SolidDraw> solids;
  solids.push_back({Shape::Plane, Mat4::Scaling({60, 1, 60}), {0.4f, 0.45f, 0.4f, 1}, Color::White()});
  const Shape shapes[] = {Shape::Box, Shape::Capsule, Shape::Cylinder, Shape::Sphere};
  for (int i = 0; i < 500; ++i) {
    const float x = static_cast<float>(i % 25) * 2.2f - 26.0f, z = static_cast<float>(i / 25) * 2.2f - 21.0f;
    solids.push_back({shapes[i % 4],
                      Mat4::Translation({x, 1, z}),
                      {0.8f, 0.3f, 0.2f, 1},
                      i % 2 ? Color{0, 0, 1, 1} : Color::White()});
  }
  Camera camera;
  camera.position = {0, 45, -30};
  camera.target = {0, 0, 0};
  for (auto _ : state) {
    gpu.renderer->BeginFrame({0.1f, 0.1f, 0.1f, 1}, 1.0f / 60);
    gpu.renderer->DrawSolids(camera, solids);
    gpu.renderer->EndFrame();
    gpu.renderer->Finish();
    gpu.window->Swap();
  }
  state.counters["solids"] = 500;
}
BENCHMARK(BM_LitSolidsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The match scene as the client shows it, built in `world`; returns its root objects.
std::vector<GameObject*> BuildMatch(World& world) {
  std::vector<GameObject*> roots;
  std::ifstream in(level::LevelDescription::DescriptionFile(ARENA_CONTENT_DIR, "Arena"));
  std::ostringstream text;
  text << in.rdbuf();
  GameObject& arena = world.CreateObject("Arena");
  level::LevelBuilder::Build(world, level::LevelDescription::FromText(text.str()), arena);
  roots.push_back(&arena);

  GameObject& eye = world.CreateObject("MainCamera");
  eye.GetTransform().SetPosition({0, 50, -40});
  eye.GetTransform().LookAt({0, 0, -2});
  auto& camera = eye.AddComponent<CameraComponent>();
  camera.fieldOfView = 55;
  camera.farPlane = 200;
  roots.push_back(&eye);

  auto solid = [&](GameObject& parent, const char* name, const char* shape, Vec3 at, Vec3 scale,
                   Color colour) {
    GameObject& o = world.CreateObject(name, nullptr, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(at);
    o.GetTransform().SetLocalScale(scale);
    auto& m = o.AddComponent<MeshRenderer>();
    m.shape = shape;
    m.color = colour;
    return &o;
  };
  for (int i = 0; i < 8; ++i) {
    GameObject& character = world.CreateObject("Character");
    const float x = -21.0f + 6.0f * static_cast<float>(i), z = i % 2 ? 8.0f : -12.0f;
    character.GetTransform().SetPosition({x, 0, z});
    character.GetTransform().SetEulerAngles({0, 45.0f * static_cast<float>(i), 0});
    solid(character, "Body", "Capsule", {0, 1, 0}, Vec3::One(), {0.95f, 0.32f, 0.12f, 1});
    solid(character, "Facing", "Box", {0, 1.45f, 0.5f}, {0.3f, 0.25f, 0.6f}, {0.98f, 0.95f, 0.85f, 1});
    auto& label = character.AddComponent<WorldLabel>();
    label.text = "Player" + std::to_string(i + 1);
    label.bar = 0.25f + 0.1f * static_cast<float>(i % 7);
    roots.push_back(&character);
  }
  GameObject& shots = world.CreateObject("Projectiles");
  for (int i = 0; i < 20; ++i) {
    solid(shots, "Bullet", "Sphere",
          {-19.0f + 2.0f * static_cast<float>(i), 1.2f, static_cast<float>(i % 5) * 3 - 6},
          {0.25f, 0.25f, 0.25f}, {1, 0.9f, 0.3f, 1});
  }
  roots.push_back(&shots);
  GameObject& items = world.CreateObject("Pickups");
  for (int i = 0; i < 6; ++i) {
    solid(items, "Pickup", i % 2 ? "Box" : "Cylinder", {-15.0f + 6.0f * static_cast<float>(i), 0.5f, 4},
          {0.6f, 0.6f, 0.6f}, {0.3f, 0.9f, 0.4f, 1});
  }
  roots.push_back(&items);
  GameObject& effects = world.CreateObject("Effects");
  for (int i = 0; i < 4; ++i) {
    GameObject& e = world.CreateObject("Effect", nullptr, &effects.GetTransform());
    e.GetTransform().SetPosition({-9.0f + 6.0f * static_cast<float>(i), 1.5f, -4});
    auto& b = e.AddComponent<BillboardRenderer>();
    b.size = {1.5f, 1.5f};
    b.color = {1, 0.6f, 0.2f, 0.7f};
  }
  for (int i = 0; i < 2; ++i) {
    GameObject& r = world.CreateObject("Ring", nullptr, &effects.GetTransform());
    r.GetTransform().SetPosition({i ? 10.0f : -10.0f, 0, i ? 10.0f : -8.0f});
    r.AddComponent<GroundRing>().radius = 4;
  }
  roots.push_back(&effects);

  GameObject& hud = world.CreateObject("Hud");
  hud.AddComponent<RectTransform>();
  hud.AddComponent<Canvas>();
  Label(world, Element(world, hud, "Hint", {0.5f, 1}, {0, -60}, {1400, 60}), "WASD to move   Space to jump",
        36);
  roots.push_back(&hud);
  return roots;
}

void MatchFrame(benchmark::State& state, bool wholeFrame) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no OpenGL context");
  World& world = gpu.world;
  Resources content(ARENA_CONTENT_DIR);
  auto physics = std::make_unique<PhysicsWorld>(world, PhysicsLayers::Load(content));
  std::vector<GameObject*> roots = BuildMatch(world);
  SceneRenderer scene;
  gpu.display->Attach();
  auto frame = [&] {
    if (wholeFrame) {
      world.Frame(1.0f / 60);
    } else {
      scene.Draw(world, *gpu.renderer, 1.0f / 60);
      gpu.display->Ui().Draw(gpu.renderer->Ui());
      gpu.renderer->EndFrame();
      gpu.window->Swap();
    }
    gpu.renderer->Finish();
  };
  for (int i = 0; i < 3; ++i) frame();
  {
    AllocationsPerIteration allocations(state);
    for (auto _ : state) frame();
  }
  state.counters["static_meshes"] = static_cast<double>(gpu.renderer->StaticMeshCount());
  // One more frame with the Display attached lets its draw lists let go of the arena's mesh.
  for (GameObject* root : roots) world.Destroy(*root);
  world.Frame(0);
  gpu.display->Detach();
  physics.reset();
}

void BM_ArenaMatchFrame(benchmark::State& state) {
  MatchFrame(state, true);
}
BENCHMARK(BM_ArenaMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArenaMatchDraw(benchmark::State& state) {
  MatchFrame(state, false);
}
BENCHMARK(BM_ArenaMatchDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuUiLayout(benchmark::State& state) {
  World world;
  UiSystem ui(world);
  BuildMenu(world);
  ui.Layout();
  AllocationsPerIteration allocations(state);
  for (auto _ : state) {
    ui.Layout();
    benchmark::DoNotOptimize(ui.HitTest({960, 540}));
  }
}
BENCHMARK(BM_MenuUiLayout)->Unit(benchmark::kMicrosecond);

void BM_HeadlessMenuFrame(benchmark::State& state) {
  World world;
  DisplayOptions options;
  options.headless = true;
  std::string error;
  auto display = Display::Create(world, options, error);
  if (!display) return state.SkipWithError(error.c_str());
  display->Attach();
  BuildMenu(world);
  world.FindObject("Menu")->AddComponent<FrameWaiter>();
  for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60);
  AllocationsPerIteration allocations(state);
  for (auto _ : state) {
    world.Frame(1.0f / 60);
    benchmark::DoNotOptimize(display->Ui().IsPointerOverUi({640, 360}));
  }
}
BENCHMARK(BM_HeadlessMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
