#pragma once
// BackendUserCloudStorage: IUserCloudStorage over the backend service. It keeps no state between calls:
// each request captures its own callbacks. Failures of reads, writes and currency changes also fire
// CloudCommunicationErrorSignal (which starts the reconnection); login and display-name failures do not.

#include "game/cloud/GuestAccountManager.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/IBackend.h"

#include "engine/di/SignalBus.h"

#include <string>

namespace game {

class BackendUserCloudStorage : public IUserCloudStorage {
 public:
  void Construct(GuestAccountManager& guestAccount, engine::di::SignalBus& signalBus,
                 StaticDataHolder* staticDataHolder, PlayerGamestateModel& playerGamestateModel,
                 IBackend& backend);

  void Login(Callback onSuccess, Callback onError) override;
  bool IsConnected() const override;
  void GetUserInventory(std::function<void(const Inventory&)> onSuccess, Callback onError) override;
  void GetUserData(const std::string& key, std::function<void(const std::string&)> onSuccess,
                   Callback onError, Callback hasNotKey) override;
  void SetUserData(const std::string& key, const std::string& data, Callback onSuccess,
                   Callback onError) override;
  void MakePayments(const std::string& virtualCurrency, int amount, std::function<void(int)> onSuccess,
                    Callback onError) override;
  void AddCurrency(const std::string& virtualCurrency, int amount, std::function<void(int)> onSuccess,
                   Callback onError) override;
  void SetNick(const std::string& nick, Callback onSuccess, Callback onError) override;

  // The signed-in player's display name ("" when unset); a failure runs nothing.
  void GetPlayerProfile(std::function<void(const std::string&)> onSuccess);

 private:
  // Runs the caller's error callback, then fires the reconnection signal.
  void FailLoud(const Callback& onError);
  // Logs `what` with the backend's report, then fails loud.
  std::function<void(const BackendError&)> LoudFailure(std::string what, Callback onError);

  GuestAccountManager* _guestAccount = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  StaticDataHolder* _staticDataHolder = nullptr;  // held for the configuration, not read here
  PlayerGamestateModel* _playerGamestateModel = nullptr;
  IBackend* _backend = nullptr;
};

}  // namespace game
