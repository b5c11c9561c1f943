#include "game/cloud/MakeCoinsPaymentsCommand.h"

#include "game/cloud/CurrencyHelpers.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/IUserCloudStorage.h"

#include "engine/di/SignalBus.h"

namespace game {

void MakeCoinsPaymentsCommand::Execute(const CloudSignal::MakeCoinsPaymentsSignal& signal) {
  int balance = _currencyModel->Coins.Value();
  if (balance < signal.Amount) {
    _signalBus->Fire(CloudSignal::NeedMoreCoinsSignal{.Amount = signal.Amount - balance});
    return;
  }
  CurrencyModel* model = _currencyModel;
  engine::di::SignalBus* bus = _signalBus;
  _storage->MakePayments(
      CurrencyHelpers::kCoinsId, signal.Amount,
      [model, onComplete = signal.OnComplete](int newBalance) {
        // The backend's balance replaces ours, whatever else changed it meanwhile.
        model->Coins.SetValue(newBalance);
        if (onComplete) onComplete();
      },
      [bus] { bus->Fire(CloudSignal::CloudCommunicationErrorSignal{}); });
}

}  // namespace game
