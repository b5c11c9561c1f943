#pragma once
// ConnectToServer: logs in to the backend; on failure an "Error" popup repeats the login.

#include "engine/di/SignalBus.h"
#include "game/app/LoadAction.h"
#include "game/cloud/IUserCloudStorage.h"

namespace game {

class ConnectToServer : public LoadAction {
 public:
  static constexpr const char* ErrorText = "Can't log in to your account!";

  void Construct(WindowManager& windowManager, PopupFactory& popupFactory,
                 IUserCloudStorage& userCloudStorage, engine::di::SignalBus& signalBus,
                 MachineState& machineState) {
    UsePopups(windowManager, popupFactory, &machineState);
    _userCloudStorage = &userCloudStorage;
    _signalBus = &signalBus;
  }
  void Action() override;

 private:
  void TryLogin();

  IUserCloudStorage* _userCloudStorage = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
