#pragma once
// NetworkConnectToMaster: in the connecting scene, connects to the realtime service, or, when the client is
// still connected from an earlier match, starts matchmaking at once. A failed connection, or one that drops
// before a room is joined, shows the error popup that leads back to the menu.

#include <string>

#include "engine/core/Component.h"
#include "engine/di/Subscription.h"

namespace game {

struct ApplicationInstall;
class DataHolder;
class HackerDetectionManager;
class IRealtime;
class MachineState;
class NetworkCallback;
class PlayerGamestate;
class PopupFactory;
class WindowManager;

class NetworkConnectToMaster : public engine::Component {
 public:
  static constexpr const char* DevelopmentPrefix = "i_";

  void Construct(DataHolder& dataHolder, WindowManager& windowManager, PopupFactory& popupFactory,
                 MachineState& machineState, NetworkCallback& networkCallback,
                 PlayerGamestate& playerGamestate, HackerDetectionManager& hackerDetectionManager,
                 IRealtime& realtime, ApplicationInstall* applicationInstall);
  void Start() override;
  void OnDestroyed() override;

  void OnFailedToConnectAction();
  // The version text this build connects with: the configured one, with "i_" in front unless the
  // application was installed from the store.
  std::string VersionText(const std::string& connectUsingSettings) const;

 private:
  void OnDisconnectedAction();

  DataHolder* _dataHolder = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  MachineState* _machineState = nullptr;
  NetworkCallback* _networkCallback = nullptr;
  PlayerGamestate* _playerGamestate = nullptr;
  HackerDetectionManager* _hackerDetectionManager = nullptr;
  IRealtime* _realtime = nullptr;
  ApplicationInstall* _applicationInstall = nullptr;
  engine::Subscription _onFailedToConnect;
  engine::Subscription _onDisconnected;
};

}  // namespace game
