/*
 * Passes one currency addition to the storage and turns a failed reply into a warning and a
 * CloudCommunicationErrorSignal.
 */
#include "game/cloud/AddCurrencyCommand.h"

#include "game/base/CloudSignal.h"
#include "game/cloud/CurrencyHelpers.h"
#include "game/cloud/ITitleCloudStorage.h"

#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {

void AddCurrencyCommand::Execute(const PlayerSignal::AddCurrencySignal& signal) {
  std::string id = CurrencyHelpers::CurrencyToId(signal.CurrencyType);
  int amount = signal.Amount;
  engine::di::SignalBus* bus = _signalBus;
  // The callback copies the bus pointer, id and amount instead of capturing the command, so a late
  // reply does not touch it.
  _storage->AddCurrency(id, amount, nullptr, [bus, id, amount] {
    engine::log::Warning("AddCurrencyCommand: adding {} {} failed; the amount is lost", amount, id);
    bus->Fire(CloudSignal::CloudCommunicationErrorSignal{});
  });
}

}  // namespace game
