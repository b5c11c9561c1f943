#pragma once
// ParsePlayerGamestate: binds the player record: the local copy when it is newer than the cloud's, else the
// cloud's, else a new record; and asks for the currency balances.

#include "game/app/LoadAction.h"

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "game/cloud/IUserCloudStorage.h"

#include <string>

namespace game {

class ParsePlayerGamestate : public LoadAction {
 public:
  static constexpr const char* ErrorText = "Can't read your player record!";

  void Construct(WindowManager& windowManager, PopupFactory& popupFactory,
                 IUserCloudStorage& userCloudStorage, engine::di::SignalBus& signalBus,
                 engine::di::Container& container, engine::ProtectedPrefs& prefs,
                 MachineState& machineState) {
    UsePopups(windowManager, popupFactory, &machineState);
    _userCloudStorage = &userCloudStorage;
    _signalBus = &signalBus;
    _container = &container;
    _prefs = &prefs;
  }
  void Action() override;

 private:
  bool LoadLocalAndSend();
  void DownloadPlayerGamestate();
  void OnSuccessed(const std::string& text);
  void NewPlayer();
  void ParseAndBind(const std::string& text);

  IUserCloudStorage* _userCloudStorage = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  engine::di::Container* _container = nullptr;
  engine::ProtectedPrefs* _prefs = nullptr;
};

}  // namespace game
