#pragma once
// PaymentsCommand: pays one currency through the backend and then runs the caller's completion. A payment
// the local balance cannot cover is not sent: the shortfall signal carries the missing amount instead.

#include "game/base/CloudSignal.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/IUserCloudStorage.h"

#include "engine/di/SignalBus.h"

#include <functional>
#include <string>

namespace game {

class PaymentsCommand {
 public:
  void Construct(IUserCloudStorage& userCloudStorage, CurrencyModel& currencyModel,
                 engine::di::SignalBus& signalBus) {
    _storage = &userCloudStorage;
    _currencyModel = &currencyModel;
    _signalBus = &signalBus;
  }

 protected:
  // `shortfall` fires the currency's need-more signal with the missing amount.
  void Pay(const std::string& currencyId, NotifiableValue<int>& balance, int amount,
           const std::function<void()>& onComplete, const std::function<void(int missing)>& shortfall);

  IUserCloudStorage* _storage = nullptr;
  CurrencyModel* _currencyModel = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
