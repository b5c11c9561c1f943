#include "game/app/ClientApplication.h"

#include "game/app/AppComponents.h"
#include "game/app/MachineState.h"

#include "engine/core/HeadlessLoop.h"
#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/log/Log.h"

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
  engine::HeadlessLoop::Options loop;
  loop.mode = options.realTime ? engine::HeadlessLoop::Mode::RealTime : engine::HeadlessLoop::Mode::AsFastAsPossible;
  loop.maxSeconds = options.maxSeconds;
  engine::HeadlessLoop(world).Run(loop);
  if (!reached) {
    engine::log::Error("ClientApplication: stopped before reaching {}", options.quitAfterState);
    return 1;
  }
  return 0;
}

}  // namespace game
