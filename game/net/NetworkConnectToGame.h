#pragma once
// NetworkConnectToGame: in the connecting scene, matchmaking once the service is reached: a random room of
// the player's level bracket, game mode and room size, else a new room of that kind; a joined room takes the
// state machine into the match.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/di/Subscription.h"
#include "game/base/NetValue.h"

namespace game {

class DataHolder;
class IAnalytics;
class IRealtime;
class LobbyModel;
class MachineState;
class NetworkCallback;
class NetworkConfig;
class PlayerGamestate;
class PopupFactory;
class WindowManager;

class NetworkConnectToGame : public engine::Component {
 public:
  static constexpr const char* JoinRoomFailedEvent = "NetworkConnectToGame.OnJoinRoomFailedAction";
  static constexpr const char* CreateRoomFailedEvent = "NetworkConnectToGame.OnCreateRoomFailedAction";

  void Construct(MachineState& machineState, WindowManager& windowManager, PopupFactory& popupFactory,
                 DataHolder& dataHolder, PlayerGamestate& playerGamestate, NetworkCallback& networkCallback,
                 IAnalytics& analytics, LobbyModel& lobbyModel, IRealtime& realtime);
  void OnDestroyed() override;

  void OnConnectedToMasterAction();
  void ConnectToGame();
  // {"l": level bracket, "m": game mode}, both int32.
  NetProperties GetExpectedCustomRoomProperties() const;
  void OnJoinRoomFailedAction();
  void OnCreateRoomFailedAction();
  void OnJoinedRoomAction();

  // The bracket of a level: 0 for levels 0 to 9, 1 for 10 to 19, and so on.
  static int32_t LevelBracket(int level) { return level / 10; }

 private:
  int32_t RoomSize() const;
  void RemoveHandlers();

  MachineState* _machineState = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  DataHolder* _dataHolder = nullptr;
  PlayerGamestate* _playerGamestate = nullptr;
  NetworkCallback* _networkCallback = nullptr;
  IAnalytics* _analytics = nullptr;
  LobbyModel* _lobbyModel = nullptr;
  IRealtime* _realtime = nullptr;
  std::shared_ptr<NetworkConfig> _networkConfig;
  engine::Subscription _onConnectedToMaster;
  engine::Subscription _onJoinRoomFailed;
  engine::Subscription _onCreateRoomFailed;
  engine::Subscription _onJoinedRoom;
};

}  // namespace game
