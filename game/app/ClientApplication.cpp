#include "game/app/ClientApplication.h"

#include "game/app/AppComponents.h"
#include "game/app/MachineState.h"

#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/log/Log.h"

#include <chrono>
#include <thread>

namespace game {

int ClientApplication::Run(const RunOptions& options) {
  engine::World world(options.app.contentDir);
  RegisterAppComponents(world.Registry());
  engine::di::ApplicationContext context(world);
  context.GetContainer().BindInstance(std::make_shared<AppOptions>(options.app));
  if (!context.Build(ContextTemplate)) return 1;

  bool reached = options.quitAfterState.empty();
  auto follow = context.GetContainer().Resolve<MachineState>().SubscribeEntered([&](const IState& state) {
    if (state.Id() != options.quitAfterState) return;
    engine::log::Info("ClientApplication: reached {}, quitting", state.Id());
    reached = true;
    world.RequestQuit();
  });

  world.Scenes().LoadScene(FirstScene);
  Loop(world, options);
  if (!reached) {
    engine::log::Error("ClientApplication: stopped before reaching {}", options.quitAfterState);
    return 1;
  }
  return 0;
}

// Frames of 1/60 s of game time, paced in real time unless fast; the limit is wall-clock time either way,
// because the services answer in real time.
void ClientApplication::Loop(engine::World& world, const RunOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto next = start;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameSeconds));
  while (!world.QuitRequested()) {
    if (options.maxSeconds &&
        std::chrono::duration<double>(Clock::now() - start).count() > *options.maxSeconds) {
      return;
    }
    world.Frame(FrameSeconds);
    if (options.fast) continue;
    next += frame;
    auto now = Clock::now();
    if (next > now) {
      std::this_thread::sleep_until(next);
    } else {
      next = now;  // running late: do not try to catch up
    }
  }
}

}  // namespace game
