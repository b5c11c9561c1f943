// Whole-frame costs on the GPU the machine has (Mesa llvmpipe on the build machines):
//   BM_MenuUiFrame     one frame of a main-menu-like screen with a settings popup over it
//   BM_LitSolidsFrame  one frame of 500 lit solids on a floor seen from above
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
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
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
