#pragma once
// AddCurrencyCommand: adds coins or gold on the backend; the storage sets CurrencyModel from the reply. A
// failed add is reported to the reconnection and not tried again.

#include "game/base/PlayerSignal.h"
#include "game/cloud/ITitleCloudStorage.h"

#include "engine/di/SignalBus.h"

namespace game {

class AddCurrencyCommand {
 public:
  void Construct(ITitleCloudStorage& titleCloudStorage, engine::di::SignalBus& signalBus) {
    _storage = &titleCloudStorage;
    _signalBus = &signalBus;
  }
  void Execute(const PlayerSignal::AddCurrencySignal& signal);

 private:
  ITitleCloudStorage* _storage = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
