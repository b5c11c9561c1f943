#pragma once
// ApplicationFocusController: announces focus changes; on focus loss it pushes a pending save of the player
// record, and on focus gain it notices a backend login that has lapsed.

#include "engine/core/Component.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscription.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/PlayerGamestateModel.h"

namespace game {

class ApplicationFocusController : public engine::Component {
 public:
  void Construct(PlayerGamestateModel& playerGamestateModel, engine::di::SignalBus& signalBus,
                 IUserCloudStorage& userCloudStorage);
  void OnLoggedToCloud() { _applicationReady = true; }
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroyed() override { _loggedToCloud.Reset(); }

 private:
  PlayerGamestateModel* _playerGamestateModel = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  IUserCloudStorage* _userCloudStorage = nullptr;
  engine::Subscription _loggedToCloud;
  bool _applicationReady = false;
};

}  // namespace game
