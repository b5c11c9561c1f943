#include "game/app/ClientApplication.h"

#include "game/app/AppComponents.h"
#include "game/app/AutoplayScript.h"
#include "game/app/BetweenSceneController.h"
#include "game/app/LoadSceneModel.h"
#include "game/base/MachineState.h"

#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/log/Log.h"
#include "engine/ui/Display.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace game {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

}  // namespace

void ClientApplication::RequestStop(int) {
  stopRequested = 1;
}

// A window when one can be had; otherwise one clear line and the same game without it.
std::unique_ptr<engine::Display> ClientApplication::OpenDisplay(engine::World& world, RunOptions& options) {
  engine::DisplayOptions display;
  // A headless screenshot still needs frames drawn: an invisible window on SDL's offscreen driver, while the
  // rest of the run (audio, pacing with --fast) stays headless.
  const bool offscreen = options.app.headless && !options.screenshot.empty();
  display.headless = options.app.headless && !offscreen;
  display.window.forceOffscreen = display.window.hidden = offscreen;
  display.window.title = "Arena";
  display.window.width = 1280;
  display.window.height = 720;
  display.window.allowOffscreen = !options.screenshot.empty();  // screenshots work without an X server
  display.contentRoot = options.app.contentDir;
  std::string error;
  auto opened = engine::Display::Create(world, display, error);
  if (!opened && !display.headless) {
    engine::log::Warning("arena: no window ({}); running headless", error);
    options.app.headless = display.headless = true;
    opened = engine::Display::Create(world, display, error);
  }
  if (opened) opened->Attach();
  return opened;
}

int ClientApplication::Run(const RunOptions& requested) {
  RunOptions options = requested;
  engine::World world(options.app.contentDir);
  auto display = OpenDisplay(world, options);
  if (!display) return 1;
  RegisterAppComponents(world.Registry());
  engine::di::ApplicationContext context(world);
  context.GetContainer().BindInstance(std::make_shared<AppOptions>(options.app));
  context.GetContainer().BindExisting(*display);
  if (!context.Build(ContextTemplate)) return 1;

  bool reached = options.quitAfterState.empty();
  bool entered = false;
  auto follow = context.GetContainer().Resolve<MachineState>().SubscribeEntered([&](const IState& state) {
    if (state.Id() == options.quitAfterState) entered = true;
  });
  std::optional<AutoplayScript> autoplay;
  if (options.app.autoplay) autoplay.emplace(world, display->Ui());
  // A state counts as reached once its scene is up: loaded and faded in.
  auto& loadSceneModel = context.GetContainer().Resolve<LoadSceneModel>();
  auto settle = [&] {
    if (autoplay) autoplay->Step();
    if (!entered || reached) return;
    bool sceneless = options.quitAfterState == "InitState";
    engine::Scene* active = world.ActiveScene();
    bool shown = active && active->Name() == loadSceneModel.ActualLevel &&
                 !world.FindObjectOfType<BetweenSceneController>(true);
    if (!sceneless && !shown) return;
    engine::log::Info("ClientApplication: reached {}, quitting", options.quitAfterState);
    reached = true;
    world.RequestQuit();
  };

  world.Scenes().LoadScene(FirstScene);
  const bool timedOut = Loop(world, options, !options.app.headless, settle);
  if (!options.screenshot.empty()) {
    std::string error;
    if (!display->SaveScreenshot(options.screenshot, error)) {
      engine::log::Error("ClientApplication: screenshot {} failed: {}", options.screenshot, error);
      return 1;
    }
    engine::log::Info("ClientApplication: wrote {}", options.screenshot);
  }
  if (!reached) {
    engine::log::Error("ClientApplication: stopped before reaching {}", options.quitAfterState);
    return 1;
  }
  if (timedOut) {
    engine::log::Error("ClientApplication: gave up after {} s (--max-seconds)", *options.maxSeconds);
    return 1;
  }
  return 0;
}

// Frames of 1/60 s of game time, paced in real time unless fast; the limit is wall-clock time either way,
// because the services answer in real time.
bool ClientApplication::Loop(engine::World& world, const RunOptions& options, bool windowed,
                             const std::function<void()>& afterFrame) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto next = start;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameSeconds));
  while (!world.QuitRequested() && !stopRequested) {
    if (options.maxSeconds &&
        std::chrono::duration<double>(Clock::now() - start).count() > *options.maxSeconds) {
      return true;
    }
    world.Frame(FrameSeconds);
    afterFrame();
    if (options.fast && !windowed) continue;
    next += frame;
    auto now = Clock::now();
    if (next > now) {
      std::this_thread::sleep_until(next);
    } else {
      next = now;  // running late: do not try to catch up
    }
  }
  return false;
}

}  // namespace game
