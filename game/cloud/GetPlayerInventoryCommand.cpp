/*
 * Requests the balances and, when the reply arrives, copies the two known currencies into the
 * shared model.
 */
#include "game/cloud/GetPlayerInventoryCommand.h"

#include "game/base/CloudSignal.h"
#include "game/cloud/CurrencyHelpers.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/IUserCloudStorage.h"

#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {

void GetPlayerInventoryCommand::Execute() {
  // Copied to locals so that the lambdas do not capture this: the command may be gone when the
  // reply arrives, but the model and the bus must still exist.
  CurrencyModel* model = _currencyModel;
  engine::di::SignalBus* bus = _signalBus;
  _storage->GetUserInventory(
      [model](const IUserCloudStorage::Inventory& balances) {
        // A currency missing from the reply keeps its balance; unknown codes are ignored.
        if (auto coins = balances.find(CurrencyHelpers::kCoinsId); coins != balances.end()) {
          model->Coins.SetValue(coins->second);
          engine::log::Info("Update Coins: {}", model->Coins.Value());
        }
        // Checked independently of coins: a reply with only "C0" = 120 sets Coins to 120 and
        // leaves Gold alone.
        if (auto gold = balances.find(CurrencyHelpers::kGoldId); gold != balances.end()) {
          model->Gold.SetValue(gold->second);
          engine::log::Info("Update Gold: {}", model->Gold.Value());
        }
      },
      [bus] { bus->Fire(CloudSignal::CloudCommunicationErrorSignal{}); });
}

}  // namespace game
