#pragma once
// BackendTitleCloudStorage: ITitleCloudStorage over the backend service. The shop version comes from the
// DataHolder bound in the container at the time of each call. Title-data and catalogue failures also fire
// CloudCommunicationErrorSignal; purchase and add-currency failures only run the caller's error callback.

#include "game/cloud/CurrencyModel.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/platform/IBackend.h"

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"

#include <optional>
#include <string>

namespace game {

class BackendTitleCloudStorage : public ITitleCloudStorage {
 public:
  void Construct(engine::di::Container& container, engine::di::SignalBus& signalBus,
                 CurrencyModel& currencyModel, IBackend& backend);

  void AddCurrency(const std::string& currencyId, int amount, Callback onSuccess, Callback onError) override;
  void BuyItem(const ShopItem& item, Callback onSuccess, Callback onError) override;
  void GetShopItems(std::function<void(const std::vector<ShopItem>&)> onSuccess, Callback onError) override;
  void GetTitleData(const std::vector<std::string>& keys, std::function<void(const TitleData&)> onSuccess,
                    Callback onError) override;

  // One catalogue entry as the shop shows it; `position` is its 0-based place in the catalogue, which gives
  // the default bonus. Nothing when the entry has no price or grants nothing.
  static std::optional<ShopItem> MakeShopItem(const BackendCatalogItem& item, size_t position);

 private:
  // The ConnectionConfig's ShopVersion of the current DataHolder; nothing (logged) when there is none.
  std::optional<std::string> ShopVersion(const char* caller);
  void FailLoud(const Callback& onError);

  engine::di::Container* _container = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  CurrencyModel* _currencyModel = nullptr;
  IBackend* _backend = nullptr;
};

}  // namespace game
