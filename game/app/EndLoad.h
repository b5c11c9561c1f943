#pragma once
// EndLoad: the sequence is over; EndLoadingSignal asks for the main menu.

#include "engine/di/SignalBus.h"
#include "game/app/LoadAction.h"

namespace game {

class EndLoad : public LoadAction {
 public:
  void Construct(engine::di::SignalBus& signalBus) { _signalBus = &signalBus; }
  void Action() override;

 private:
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
