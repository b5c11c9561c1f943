/*
 * Turns focus callbacks into signals for the rest of the game. Construct has to run before the
 * first focus change, because the handler uses the injected pointers without a null check.
 */
#include "game/app/ApplicationFocusController.h"

#include "game/base/CloudSignal.h"
#include "game/base/CoreSignal.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/PlayerGamestateModel.h"

#include "engine/di/SignalBus.h"

namespace game {

void ApplicationFocusController::Construct(PlayerGamestateModel& playerGamestateModel,
                                           engine::di::SignalBus& signalBus,
                                           IUserCloudStorage& userCloudStorage) {
  _playerGamestateModel = &playerGamestateModel;
  _signalBus = &signalBus;
  _userCloudStorage = &userCloudStorage;
  // The callback captures this, so the subscription is kept in a member and reset in OnDestroyed.
  _loggedToCloud = signalBus.Subscribe<CoreSignal::LoggedToCloud>([this] { OnLoggedToCloud(); });
}

void ApplicationFocusController::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) {
    _signalBus->Fire(CoreSignal::ApplicationFocusOn{});
    // Until the first login is announced, a missing connection is normal and raises no error.
    if (_applicationReady && !_userCloudStorage->IsConnected()) {
      _signalBus->Fire(CloudSignal::CloudCommunicationErrorSignal{});
    }
    return;
  }
  _signalBus->Fire(CoreSignal::ApplicationFocusOff{});
  if (_playerGamestateModel->ShouldSendPlayerGamestate) {
    _signalBus->Fire(CloudSignal::SendPlayerGamestateSignal{true});
  }
}

}  // namespace game
