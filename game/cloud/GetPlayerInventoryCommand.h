#pragma once
// GetPlayerInventoryCommand: reloads the coin and gold balances from the backend into CurrencyModel.

#include "game/cloud/CurrencyModel.h"
#include "game/cloud/IUserCloudStorage.h"

#include "engine/di/SignalBus.h"

namespace game {

class GetPlayerInventoryCommand {
 public:
  void Construct(IUserCloudStorage& userCloudStorage, CurrencyModel& currencyModel,
                 engine::di::SignalBus& signalBus) {
    _storage = &userCloudStorage;
    _currencyModel = &currencyModel;
    _signalBus = &signalBus;
  }
  void Execute();

 private:
  IUserCloudStorage* _storage = nullptr;
  CurrencyModel* _currencyModel = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
