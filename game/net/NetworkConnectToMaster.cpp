/*
 * Opens the way to matchmaking by ending in one of two outcomes: the connected action, which other
 * components listen to, or the error popup. Construct stores the services and switches off unused
 * realtime features; Start then adds the failure handlers and either reuses a live connection or
 * opens a new one. Failures found on the spot and those reported later by callback show the same
 * popup.
 */
#include "game/net/NetworkConnectToMaster.h"

#include "engine/log/Log.h"
#include "game/base/HackerDetectionManager.h"
#include "game/base/MachineState.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/net/NetworkCallback.h"
#include "game/net/NetworkErrorPopup.h"
#include "game/platform/ApplicationInstall.h"
#include "game/platform/IRealtime.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void NetworkConnectToMaster::Construct(DataHolder& dataHolder, WindowManager& windowManager,
                                       PopupFactory& popupFactory, MachineState& machineState,
                                       NetworkCallback& networkCallback, PlayerGamestate& playerGamestate,
                                       HackerDetectionManager& hackerDetectionManager, IRealtime& realtime,
                                       ApplicationInstall* applicationInstall) {
  _dataHolder = &dataHolder;
  _windowManager = &windowManager;
  _popupFactory = &popupFactory;
  _machineState = &machineState;
  _networkCallback = &networkCallback;
  _playerGamestate = &playerGamestate;
  _hackerDetectionManager = &hackerDetectionManager;
  _realtime = &realtime;
  // The one optional dependency: it may be null, and VersionText then treats the build as not
  // installed from the store.
  _applicationInstall = applicationInstall;
  // Neither lobby lists nor level synchronisation are used.
  _realtime->SetAutoJoinLobby(false);
  _realtime->SetAutomaticallySyncScene(false);
}

std::string NetworkConnectToMaster::VersionText(const std::string& connectUsingSettings) const {
  const bool store =
      _applicationInstall && _applicationInstall->InstallMode == ApplicationInstall::Mode::Store;
  // With a configured text of "1.0", a store install connects as "1.0" and anything else,
  // including a null _applicationInstall, as "i_1.0".
  return store ? connectUsingSettings : DevelopmentPrefix + connectUsingSettings;
}

void NetworkConnectToMaster::Start() {
  // The cheat-detection check has no behaviour of its own yet; the manager is held for it.
  _onFailedToConnect = _networkCallback->OnFailedToConnectAction.Add([this] { OnFailedToConnectAction(); });
  // Nothing else in this scene hears a connection that drops before a room is joined.
  _onDisconnected = _networkCallback->OnDisconnectedAction.Add([this] { OnDisconnectedAction(); });

  // A live connection will not report reaching the master server again, so the action is invoked
  // by hand. This relies on listeners such as NetworkConnectToGame having added their handlers in
  // Construct, before this Start runs.
  if (_realtime->IsConnected()) {
    if (_networkCallback->OnConnectedToMasterAction.HasHandlers()) {
      _networkCallback->OnConnectedToMasterAction.Invoke();
    }
    return;
  }
  auto connection = _dataHolder->GetConfig<ConnectionConfig>();
  // A missing section and an empty setting are handled alike, as a failed connection, before any
  // request is made.
  if (!connection || connection->ConnectUsingSettings.empty()) {
    engine::log::Error("NetworkConnectToMaster: the configuration has no ConnectUsingSettings");
    OnFailedToConnectAction();
    return;
  }
  // False means the attempt did not start, so the handler is called directly; a later failure
  // arrives through the subscription added above.
  if (!_realtime->ConnectUsingSettings(VersionText(connection->ConnectUsingSettings))) {
    OnFailedToConnectAction();
  }
}

void NetworkConnectToMaster::OnDestroyed() {
  // Both handlers capture this object and sit in a NetworkCallback that lives on after the scene.
  _onFailedToConnect.Reset();
  _onDisconnected.Reset();
}

void NetworkConnectToMaster::OnFailedToConnectAction() {
  NetworkErrorPopup::ShowCantJoin(*_popupFactory, *_windowManager, *_machineState);
}

void NetworkConnectToMaster::OnDisconnectedAction() {
  engine::log::Warning("NetworkConnectToMaster: the connection dropped before a room was joined");
  NetworkErrorPopup::ShowCantJoin(*_popupFactory, *_windowManager, *_machineState);
}

}  // namespace game
