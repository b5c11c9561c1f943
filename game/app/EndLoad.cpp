#include "game/app/EndLoad.h"

#include "game/base/CoreSignal.h"

#include "engine/di/SignalBus.h"

namespace game {

// Done by the end of this frame: the runner sees it on the next one, as the menu scene starts loading.
void EndLoad::Action() {
  _signalBus->Fire(CoreSignal::EndLoadingSignal{});
  SetDone();
}

}  // namespace game
