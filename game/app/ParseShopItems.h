/*
 * A loading action that writes into the DataHolder it was injected with, so it belongs after the
 * action that binds that holder. A failed download keeps it unfinished until a retry succeeds.
 */
#pragma once
// ParseShopItems: downloads the shop catalogue into the configuration's PurchaseList.

#include "game/app/LoadAction.h"

#include "game/cloud/DataHolder.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/ShopItem.h"

#include <vector>

namespace game {

class ParseShopItems : public LoadAction {
 public:
  static constexpr const char* ErrorText = "Can't download the shop items!";

  void Construct(DataHolder& dataHolder, WindowManager& windowManager, PopupFactory& popupFactory,
                 ITitleCloudStorage& titleCloudStorage, MachineState& machineState) {
    UsePopups(windowManager, popupFactory, &machineState);
    // Kept as a pointer, so the holder must still exist when the download answers.
    _dataHolder = &dataHolder;
    _titleCloudStorage = &titleCloudStorage;
  }
  void Action() override;

 private:
  void DownloadShopItems();
  void OnSuccessed(const std::vector<ShopItem>& items);

  DataHolder* _dataHolder = nullptr;
  ITitleCloudStorage* _titleCloudStorage = nullptr;
};

}  // namespace game
