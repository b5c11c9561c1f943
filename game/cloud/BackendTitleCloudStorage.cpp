/*
 * Carries shop, currency and title-data requests to the backend and converts the replies into the
 * game's types. Shop calls first look up the shop version in the loaded configuration and send no
 * request without one. AddCurrency writes the returned balance into CurrencyModel, while BuyItem
 * fires a signal to have the inventory reloaded. Construct must run before the instance methods,
 * as they use its pointers unchecked.
 */
#include "game/cloud/BackendTitleCloudStorage.h"

#include "game/base/CloudSignal.h"
#include "game/cloud/BackendAmounts.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/DataHolder.h"
#include "game/platform/IBackend.h"

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <utility>

namespace game {
namespace {

// Casting an out-of-range double to an integer is undefined, so the limits are tested first. 3e9
// gives 2147483647, and -2.7 is cut towards zero to -2.
int32_t ClampToInt32(double value) {
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::trunc(value));
}

// The "bonus" number of the item's custom data, when it has one.
std::optional<int32_t> CustomBonus(const std::optional<std::string>& customData) {
  if (!customData) return std::nullopt;
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so counts as having no bonus.
  auto parsed = nlohmann::json::parse(*customData, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  auto found = parsed.find("bonus");
  if (found == parsed.end() || !found->is_number()) return std::nullopt;
  // The JSON library reports unsigned numbers as integers too, so they are handled first. Capping
  // at INT64_MAX before the cast keeps a huge value from turning negative: 18446744073709551615
  // ends as 2147483647, not -1.
  if (found->is_number_integer() && found->is_number_unsigned()) {
    return BackendAmounts::ToInt(static_cast<int64_t>(std::min<uint64_t>(found->get<uint64_t>(), INT64_MAX)));
  }
  if (found->is_number_integer()) return BackendAmounts::ToInt(found->get<int64_t>());
  return ClampToInt32(found->get<double>());
}

}  // namespace

void BackendTitleCloudStorage::Construct(engine::di::Container& container, engine::di::SignalBus& signalBus,
                                         CurrencyModel& currencyModel, IBackend& backend) {
  _container = &container;
  _signalBus = &signalBus;
  _currencyModel = &currencyModel;
  _backend = &backend;
}

// The caller's callback runs before the signal, so its own cleanup is done when the signal's
// handlers start.
void BackendTitleCloudStorage::FailLoud(const Callback& onError) {
  if (onError) onError();
  _signalBus->Fire(CloudSignal::CloudCommunicationErrorSignal{});
}

std::optional<std::string> BackendTitleCloudStorage::ShopVersion(const char* caller) {
  // Resolved on each call rather than kept, so a DataHolder bound later is picked up.
  auto* dataHolder = _container->TryResolve<DataHolder>();
  auto connection = dataHolder ? dataHolder->GetConfig<ConnectionConfig>() : nullptr;
  if (!connection) {
    engine::log::Error(
        "BackendTitleCloudStorage: {}: no title configuration with a ConnectionConfig is loaded", caller);
    return std::nullopt;
  }
  return connection->ShopVersion;
}

std::optional<ShopItem> BackendTitleCloudStorage::MakeShopItem(const BackendCatalogItem& item,
                                                               size_t position) {
  // This guard is what makes the front() calls below valid.
  if (item.prices.empty() || item.bundle.empty()) return std::nullopt;
  ShopItem shopItem;
  for (const auto& price : item.prices)
    shopItem.Price.emplace(price.currency, BackendAmounts::ToUint32(price.amount));
  // The first price and the first bundle entry become the main ones, so their order in the
  // catalogue matters. Negative amounts become 0 in ToUint32.
  shopItem.mainCurrency = item.prices.front().currency;
  shopItem.mainPrize = BackendAmounts::ToUint32(item.prices.front().amount);
  shopItem.addCurrency = item.bundle.front().currency;
  shopItem.valueAdd = BackendAmounts::ToUint32(item.bundle.front().amount);
  // Without a usable custom bonus the item gets ten times its position: position 3 gives 30. A
  // bonus of 0 in the custom data is kept, since only an absent one is replaced.
  shopItem.bonus = CustomBonus(item.customData).value_or(ClampToInt32(10.0 * static_cast<double>(position)));
  shopItem.DisplayName = item.displayName;
  shopItem.Sku = item.itemId;
  shopItem.Comsumable = item.consumable;
  return shopItem;
}

void BackendTitleCloudStorage::AddCurrency(const std::string& currencyId, int amount, Callback onSuccess,
                                           Callback onError) {
  _backend->AddCurrency(
      currencyId, amount,
      [this, onSuccess = std::move(onSuccess)](const BackendBalance& reply) {
        // The reply holds the resulting balance, so it replaces the model's value instead of being
        // added to it. A currency other than these two changes neither balance, yet onSuccess
        // still runs.
        if (reply.currency == "C0") _currencyModel->Coins.SetValue(BackendAmounts::ToInt(reply.balance));
        if (reply.currency == "C1") _currencyModel->Gold.SetValue(BackendAmounts::ToInt(reply.balance));
        if (onSuccess) onSuccess();
      },
      [onError = std::move(onError)](const BackendError&) {
        if (onError) onError();
      });
}

void BackendTitleCloudStorage::BuyItem(const ShopItem& item, Callback onSuccess, Callback onError) {
  auto version = ShopVersion("BuyItem");
  if (!version) {
    engine::log::Error("PurchaseItem error: no shop version to buy {} from", item.Sku);
    // Only the callback runs here, without FailLoud, so a failed purchase does not raise the
    // communication error.
    if (onError) onError();
    return;
  }
  _backend->Purchase(
      *version, item.Sku, item.mainCurrency, item.mainPrize,
      [this, onSuccess = std::move(onSuccess)] {
        // The purchase changed the balances on the backend; the inventory command reloads them.
        _signalBus->Fire(CloudSignal::GetPlayerInventorySignal{});
        // Runs after the inventory signal has been fired, so that signal's handlers have been
        // called first.
        if (onSuccess) onSuccess();
      },
      [onError = std::move(onError)](const BackendError& error) {
        engine::log::Error("PurchaseItem error: {}", error.report);
        if (onError) onError();
      });
}

void BackendTitleCloudStorage::GetShopItems(std::function<void(const std::vector<ShopItem>&)> onSuccess,
                                            Callback onError) {
  auto version = ShopVersion("GetShopItems");
  if (!version) {
    FailLoud(onError);
    return;
  }
  _backend->GetCatalog(
      *version,
      [onSuccess = std::move(onSuccess)](const std::vector<BackendCatalogItem>& catalog) {
        std::vector<ShopItem> items;
        items.reserve(catalog.size());
        for (size_t i = 0; i < catalog.size(); ++i) {
          // The index counts skipped entries as well: if entry 1 is left out, entry 2 still gets
          // the default bonus 20.
          auto item = MakeShopItem(catalog[i], i);
          if (!item) {
            engine::log::Warning(
                "BackendTitleCloudStorage: catalogue item {} has no price or grants nothing; "
                "left out of the shop",
                catalog[i].itemId);
            continue;
          }
          items.push_back(std::move(*item));
        }
        // The list can be empty, either from an empty catalogue or because each entry was left
        // out; that still counts as success.
        if (onSuccess) onSuccess(items);
      },
      [this, onError = std::move(onError)](const BackendError& error) {
        engine::log::Error("BackendTitleCloudStorage: GetShopItems error: {}", error.report);
        FailLoud(onError);
      });
}

void BackendTitleCloudStorage::GetTitleData(const std::vector<std::string>& keys,
                                            std::function<void(const TitleData&)> onSuccess,
                                            Callback onError) {
  // A reply without its data map arrives here as a failure (the backend layer refuses it as unreadable).
  _backend->GetTitleData(
      keys,
      [onSuccess = std::move(onSuccess)](const BackendStringMap& data) {
        // The map is handed on as received; requested keys absent from it are not checked here.
        if (onSuccess) onSuccess(data);
      },
      [this, onError = std::move(onError)](const BackendError& error) {
        engine::log::Error("BackendTitleCloudStorage: GetTitleData error: {}", error.report);
        FailLoud(onError);
      });
}

}  // namespace game
