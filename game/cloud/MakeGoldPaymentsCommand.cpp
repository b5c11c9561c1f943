/*
 * Supplies the gold id, balance and shortfall signal to the shared Pay.
 */
#include "game/cloud/MakeGoldPaymentsCommand.h"

#include "game/cloud/CurrencyHelpers.h"

namespace game {

void MakeGoldPaymentsCommand::Execute(const CloudSignal::MakeGoldPaymentsSignal& signal) {
  // Copied so that the callback holds the bus pointer and not the command itself.
  engine::di::SignalBus* bus = _signalBus;
  Pay(CurrencyHelpers::kGoldId, _currencyModel->Gold, signal.Amount, signal.OnComplete,
      [bus](int missing) { bus->Fire(CloudSignal::NeedMoreGoldSignal{.Amount = missing}); });
}

}  // namespace game
