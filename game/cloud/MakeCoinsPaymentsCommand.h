#pragma once
// MakeCoinsPaymentsCommand: pays coins through the backend and then runs the caller's completion. A payment
// the local balance cannot cover is not sent: the shortfall popup reports the missing amount instead.

#include "game/app/CloudSignal.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/IUserCloudStorage.h"

#include "engine/di/SignalBus.h"

namespace game {

class MakeCoinsPaymentsCommand {
 public:
  void Construct(IUserCloudStorage& userCloudStorage, CurrencyModel& currencyModel,
                 engine::di::SignalBus& signalBus) {
    _storage = &userCloudStorage;
    _currencyModel = &currencyModel;
    _signalBus = &signalBus;
  }
  void Execute(const CloudSignal::MakeCoinsPaymentsSignal& signal);

 private:
  IUserCloudStorage* _storage = nullptr;
  CurrencyModel* _currencyModel = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
