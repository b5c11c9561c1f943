/*
 * Runs matchmaking as a chain of fallbacks driven by the shared network actions. Reaching the
 * master server sets the nick and asks for a random room; a failed join asks for a new room; a
 * failed creation shows the error popup. Each request can fail at once, by returning false, or
 * later, through a callback, and both ways lead into the same handler. Construct must run first,
 * since it adds the handlers and fetches the configuration.
 */
#include "game/net/NetworkConnectToGame.h"

#include "engine/log/Log.h"
#include "game/base/LobbyModel.h"
#include "game/base/MachineState.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/NetworkConfig.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/net/NetworkCallback.h"
#include "game/net/NetworkErrorPopup.h"
#include "game/net/PropertiesNameModel.h"
#include "game/platform/IAnalytics.h"
#include "game/platform/IRealtime.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void NetworkConnectToGame::Construct(MachineState& machineState, WindowManager& windowManager,
                                     PopupFactory& popupFactory, DataHolder& dataHolder,
                                     PlayerGamestate& playerGamestate, NetworkCallback& networkCallback,
                                     IAnalytics& analytics, LobbyModel& lobbyModel, IRealtime& realtime) {
  _machineState = &machineState;
  _windowManager = &windowManager;
  _popupFactory = &popupFactory;
  _dataHolder = &dataHolder;
  _playerGamestate = &playerGamestate;
  _networkCallback = &networkCallback;
  _analytics = &analytics;
  _lobbyModel = &lobbyModel;
  _realtime = &realtime;
  _onConnectedToMaster =
      networkCallback.OnConnectedToMasterAction.Add([this] { OnConnectedToMasterAction(); });
  _onJoinRoomFailed = networkCallback.OnJoinRoomFailedAction.Add([this] { OnJoinRoomFailedAction(); });
  _onCreateRoomFailed = networkCallback.OnCreateRoomFailedAction.Add([this] { OnCreateRoomFailedAction(); });
  _onJoinedRoom = networkCallback.OnJoinedRoomAction.Add([this] { OnJoinedRoomAction(); });
  // May be empty when the configuration lacks this section, so it is tested before each use that
  // leads to RoomSize.
  _networkConfig = dataHolder.GetConfig<NetworkConfig>();
}

void NetworkConnectToGame::OnDestroyed() {
  // The handlers capture this object, while the NetworkCallback they are added to outlives the
  // scene.
  RemoveHandlers();
}

void NetworkConnectToGame::RemoveHandlers() {
  _onConnectedToMaster.Reset();
  _onJoinRoomFailed.Reset();
  _onCreateRoomFailed.Reset();
  _onJoinedRoom.Reset();
}

void NetworkConnectToGame::OnConnectedToMasterAction() {
  // Set before the join request, so the player enters the room under the current nick.
  _realtime->SetNickName(_playerGamestate->Nick.Value());
  ConnectToGame();
}

// Needs a loaded _networkConfig: it is dereferenced without a test, and the callers check it
// first.
int32_t NetworkConnectToGame::RoomSize() const {
  return _networkConfig->GetMaxPlayer(static_cast<int>(_lobbyModel->GameMode));
}

NetProperties NetworkConnectToGame::GetExpectedCustomRoomProperties() const {
  int level = 0;
  if (auto levels = _dataHolder->GetConfig<LevelConfig>()) {
    // Experience becomes a level, and the level a bracket: level 27 gives 27 / 10 = 2, so it is
    // matched with levels 20 to 29. Without a LevelConfig the level stays 0, which is bracket 0.
    level = levels->GetLevel(_playerGamestate->Xp.Value());
  } else {
    engine::log::Error("NetworkConnectToGame: the configuration has no LevelConfig; matching as level 0");
  }
  return NetProperties{{PropertiesNameModel::Level, NetValue(LevelBracket(level))},
                       {PropertiesNameModel::Mode, NetValue(static_cast<int32_t>(_lobbyModel->GameMode))}};
}

void NetworkConnectToGame::ConnectToGame() {
  if (!_networkConfig) {
    engine::log::Error("NetworkConnectToGame: the configuration has no NetworkConfig");
    NetworkErrorPopup::ShowCantJoin(*_popupFactory, *_windowManager, *_machineState);
    return;
  }
  if (!_realtime->JoinRandomRoom(GetExpectedCustomRoomProperties(), RoomSize())) {
    // The request could not even be sent (still in or leaving a room): go the way of a failed join.
    engine::log::Warning("NetworkConnectToGame: a random join cannot start now");
    OnJoinRoomFailedAction();
  }
}

// Reached from a failed join by name, a failed random join, and directly from ConnectToGame when
// the request could not start; the analytics event counts all of these alike.
void NetworkConnectToGame::OnJoinRoomFailedAction() {
  _analytics->SendEvent(JoinRoomFailedEvent, "info");
  // Without the configuration there is no room size to create with, so this counts as a failed
  // creation.
  if (!_networkConfig) {
    OnCreateRoomFailedAction();
    return;
  }
  NetworkRoomOptions options;
  options.MaxPlayers = RoomSize();
  options.CleanupCacheOnLeave = _realtime->AutoCleanUpPlayerObjects();
  // The same properties and size as in the random search, so a room created here fits what the
  // next player of that bracket and mode looks for.
  options.CustomRoomProperties = GetExpectedCustomRoomProperties();
  // These keys must stay in step with the ones GetExpectedCustomRoomProperties fills in.
  options.CustomRoomPropertiesForLobby = {PropertiesNameModel::Level, PropertiesNameModel::Mode};
  if (!_realtime->CreateRoom(std::string(), options)) {
    engine::log::Warning("NetworkConnectToGame: a room cannot be created now");
    OnCreateRoomFailedAction();
  }
}

void NetworkConnectToGame::OnCreateRoomFailedAction() {
  _analytics->SendEvent(CreateRoomFailedEvent, "info");
  NetworkErrorPopup::ShowCantJoin(*_popupFactory, *_windowManager, *_machineState);
}

void NetworkConnectToGame::OnJoinedRoomAction() {
  // Either player may be absent; the log then shows actor 0 in its place.
  const auto master = _realtime->MasterClient();
  const auto local = _realtime->LocalPlayer();
  engine::log::Info("NetworkConnectToGame: joined room {} as actor {} (players {}/{}, master {})",
                    _realtime->RoomName(), local ? local->ActorNumber : 0, _realtime->PlayerList().size(),
                    _realtime->RoomMaxPlayers(), master ? master->ActorNumber : 0);
  // Comes last because it leaves the connecting scene, in which this component lives.
  _machineState->Transition(StateTransitions::GoGame);
}

}  // namespace game
