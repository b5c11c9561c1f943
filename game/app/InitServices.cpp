/*
 * Passes the downloaded send rates to the realtime layer, calls the notification service, counts
 * the start and reports done one frame later.
 */
#include "game/app/InitServices.h"

#include "game/cloud/DataHolder.h"
#include "game/cloud/NetworkConfig.h"
#include "game/menu/ShowRatePopupController.h"
#include "game/platform/IRealtimeSettings.h"
#include "game/ui/LocalNotificationService.h"

#include "engine/prefs/ProtectedPrefs.h"

namespace game {

void InitServices::Action() {
  auto network = _dataHolder->GetConfig<NetworkConfig>();
  // Both are optional: without a NetworkConfig or realtime settings this step sets no rates, and
  // the action still finishes.
  if (network && _realtimeSettings) {
    _realtimeSettings->SetSendRate(network->SendRate);
    _realtimeSettings->SetSerializationRate(network->SendRateOnSerialize);
  }
  _localNotificationService->Andorid();
  if (_prefs) ShowRatePopupController::AddCount(*_prefs);  // the rating prompt asks after a few starts
  StartRoutine(Finish());
}

engine::Routine InitServices::Finish() {
  co_await engine::NextFrame();
  SetDone();
}

}  // namespace game
