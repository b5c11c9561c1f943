/*
 * A loading action that turns one backend entry into the DataHolder later actions use. Action
 * starts the request, and its callbacks either bind the result or offer a retry, so the sequence
 * waits here until a download succeeds.
 */
#pragma once
// ParseConfigs: downloads the title configuration of this version and binds it as the DataHolder.

#include "game/app/LoadAction.h"

#include "engine/di/Container.h"
#include "game/cloud/ITitleCloudStorage.h"

#include <map>
#include <string>

namespace game {

class ParseConfigs : public LoadAction {
 public:
  static constexpr const char* ErrorText = "Can't parse the configs!";

  void Construct(WindowManager& windowManager, PopupFactory& popupFactory,
                 ITitleCloudStorage& titleCloudStorage, engine::di::Container& container,
                 MachineState& machineState) {
    // Has to happen before Action, because ShowErrorPopup uses these services without a check.
    UsePopups(windowManager, popupFactory, &machineState);
    _titleCloudStorage = &titleCloudStorage;
    _container = &container;
  }
  void Action() override;

 private:
  void DownloadConfigs();
  void OnSuccessed(const std::map<std::string, std::string>& configs);
  void ShowError();

  ITitleCloudStorage* _titleCloudStorage = nullptr;
  engine::di::Container* _container = nullptr;
};

}  // namespace game
