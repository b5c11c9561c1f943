/*
 * A loading action that reads the DataHolder, so it has to run after the action that binds it.
 */
#pragma once
// InitServices: applies the network send rates, schedules the reminder and counts this start.

#include "engine/prefs/ProtectedPrefs.h"
#include "game/app/LoadAction.h"
#include "game/cloud/DataHolder.h"
#include "game/menu/ShowRatePopupController.h"
#include "game/platform/IRealtimeSettings.h"
#include "game/ui/LocalNotificationService.h"

namespace game {

class InitServices : public LoadAction {
 public:
  // An alias of the rating prompt's own key, so both names refer to one stored value.
  static constexpr const char* StartCountKey = ShowRatePopupController::KEY;

  void Construct(LocalNotificationService& localNotificationService, DataHolder& dataHolder,
                 IRealtimeSettings* realtimeSettings, engine::ProtectedPrefs* prefs) {
    _localNotificationService = &localNotificationService;
    _dataHolder = &dataHolder;
    // May be null, as may _prefs: Action then skips the rates or the start count. The two
    // references are required and used without a check.
    _realtimeSettings = realtimeSettings;
    _prefs = prefs;
  }
  void Action() override;

 private:
  engine::Routine Finish();

  LocalNotificationService* _localNotificationService = nullptr;
  DataHolder* _dataHolder = nullptr;
  IRealtimeSettings* _realtimeSettings = nullptr;
  engine::ProtectedPrefs* _prefs = nullptr;
};

}  // namespace game
