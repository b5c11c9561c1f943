#include "game/app/EndLoad.h"

#include "game/app/CoreSignal.h"

#include "engine/di/SignalBus.h"

namespace game {

void EndLoad::Action() {
  _signalBus->Fire(CoreSignal::EndLoadingSignal{});
  StartRoutine(Finish());
}

engine::Routine EndLoad::Finish() {
  co_await engine::NextFrame();
  SetDone();
}

}  // namespace game
