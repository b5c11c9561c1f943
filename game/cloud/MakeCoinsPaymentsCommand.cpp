/*
 * Supplies the coin id, balance and shortfall signal to the shared Pay.
 */
#include "game/cloud/MakeCoinsPaymentsCommand.h"

#include "game/cloud/CurrencyHelpers.h"

namespace game {

void MakeCoinsPaymentsCommand::Execute(const CloudSignal::MakeCoinsPaymentsSignal& signal) {
  // The callback captures this copy, so it does not depend on the command staying alive.
  engine::di::SignalBus* bus = _signalBus;
  Pay(CurrencyHelpers::kCoinsId, _currencyModel->Coins, signal.Amount, signal.OnComplete,
      [bus](int missing) { bus->Fire(CloudSignal::NeedMoreCoinsSignal{.Amount = missing}); });
}

}  // namespace game
