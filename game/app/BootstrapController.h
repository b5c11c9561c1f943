#pragma once
// BootstrapController: the first scene's minimal start: builds the state machine and ends loading at once.
// It stands where the full sequence of start-up load actions goes.

#include "game/app/CoreSignal.h"

#include "engine/core/Component.h"
#include "engine/di/SignalBus.h"

namespace game {

class BootstrapController : public engine::Component {
 public:
  void Construct(engine::di::SignalBus& signalBus) { _signalBus = &signalBus; }
  void Start() override {
    _signalBus->Fire(CoreSignal::InitAppSignal{});
    _signalBus->Fire(CoreSignal::EndLoadingSignal{});
  }

 private:
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
