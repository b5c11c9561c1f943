/*
 * Refuses a payment by the local balance, then lets the storage reply set the new one.
 */
#include "game/cloud/PaymentsCommand.h"

namespace game {

void PaymentsCommand::Pay(const std::string& currencyId, NotifiableValue<int>& balance, int amount,
                          const std::function<void()>& onComplete,
                          const std::function<void(int missing)>& shortfall) {
  if (balance.Value() < amount) {
    // A balance of 30 against 50 reports 20; equal values go through to the storage.
    shortfall(amount - balance.Value());
    return;
  }
  engine::di::SignalBus* bus = _signalBus;
  // The success callback holds `balance` by reference, so it must outlive the request.
  _storage->MakePayments(
      currencyId, amount,
      [&balance, onComplete](int newBalance) {
        // The backend's balance replaces ours, whatever else changed it meanwhile.
        balance.SetValue(newBalance);
        if (onComplete) onComplete();
      },
      [bus] { bus->Fire(CloudSignal::CloudCommunicationErrorSignal{}); });
}

}  // namespace game
