#include "game/cloud/MakeGoldPaymentsCommand.h"

#include "game/cloud/CurrencyHelpers.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/IUserCloudStorage.h"

#include "engine/di/SignalBus.h"

namespace game {

void MakeGoldPaymentsCommand::Execute(const CloudSignal::MakeGoldPaymentsSignal& signal) {
  int balance = _currencyModel->Gold.Value();
  if (balance < signal.Amount) {
    _signalBus->Fire(CloudSignal::NeedMoreGoldSignal{.Amount = signal.Amount - balance});
    return;
  }
  CurrencyModel* model = _currencyModel;
  engine::di::SignalBus* bus = _signalBus;
  _storage->MakePayments(
      CurrencyHelpers::kGoldId, signal.Amount,
      [model, onComplete = signal.OnComplete](int newBalance) {
        // The backend's balance replaces ours, whatever else changed it meanwhile.
        model->Gold.SetValue(newBalance);
        if (onComplete) onComplete();
      },
      [bus] { bus->Fire(CloudSignal::CloudCommunicationErrorSignal{}); });
}

}  // namespace game
