/*
 * Starts the login and marks the step done only when it succeeds; a failure leaves it pending
 * until the error popup's callback tries again.
 */
#include "game/app/ConnectToServer.h"

#include "game/base/CoreSignal.h"
#include "game/cloud/IUserCloudStorage.h"

#include "engine/di/SignalBus.h"

namespace game {

void ConnectToServer::Action() {
  TryLogin();
  StartRoutine(EndOfFrame());
}

void ConnectToServer::TryLogin() {
  _userCloudStorage->Login(
      [this] {
        // Fired before SetDone, so the login is announced before the step counts as finished.
        _signalBus->Fire(CoreSignal::LoggedToCloud{});
        SetDone();
      },
      [this] { ShowErrorPopup(ErrorText, [this] { TryLogin(); }); });
}

}  // namespace game
