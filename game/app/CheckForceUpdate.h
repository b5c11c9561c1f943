/*
 * Action() either marks the step done or leaves it unfinished behind a popup that leads to the
 * store. A missing connection configuration counts as "no update needed", so start-up goes on.
 */
#pragma once
// CheckForceUpdate: stops start-up for good when the title configuration asks for a newer application.

#include "game/app/LoadAction.h"
#include "game/cloud/DataHolder.h"
#include "game/platform/IApplicationFacts.h"

namespace game {

class CheckForceUpdate : public LoadAction {
 public:
  static constexpr const char* UpdateText = "You should update the app!";
  // OpenAppShop appends the application's identifier, so the prefix must end right after "id=".
  static constexpr const char* StorePrefix = "market://details?id=";

  // Only applicationFacts may be null: the popup still appears, but its button then does nothing.
  void Construct(WindowManager& windowManager, PopupFactory& popupFactory, DataHolder& dataHolder,
                 IApplicationFacts* applicationFacts) {
    _windowManager = &windowManager;
    _popupFactory = &popupFactory;
    _dataHolder = &dataHolder;
    _applicationFacts = applicationFacts;
  }
  void Action() override;

 private:
  void OpenAppShop();

  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  DataHolder* _dataHolder = nullptr;
  IApplicationFacts* _applicationFacts = nullptr;
};

}  // namespace game
