#pragma once
// IRealtimeCallbacks: the callbacks of the realtime service, delivered on the main thread while the
// message queue runs. Every callback does nothing by default; a target overrides those it needs.

#include <cstdint>
#include <string>

#include "game/base/NetValue.h"
#include "game/base/NetworkPlayer.h"
#include "game/platform/NetworkTypes.h"

namespace game {

class IRealtimeCallbacks {
 public:
  virtual ~IRealtimeCallbacks() = default;

  // The service accepted the connection and matchmaking can start.
  virtual void OnConnectedToMaster() {}
  // Connecting ended before the service accepted us (unreachable, refused, user limit).
  virtual void OnFailedToConnect(const std::string& cause) { (void)cause; }
  // The service's limit of concurrent users refused us; OnFailedToConnect follows.
  virtual void OnMaxCcuReached() {}
  // An accepted connection ended. Never followed by OnLeftRoom.
  virtual void OnDisconnected(const std::string& cause) { (void)cause; }

  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int32_t code, const std::string& message) { (void)code, (void)message; }
  virtual void OnJoinRandomFailed(int32_t code, const std::string& message) { (void)code, (void)message; }
  virtual void OnCreateRoomFailed(int32_t code, const std::string& message) { (void)code, (void)message; }
  virtual void OnLeftRoom() {}

  virtual void OnPlayerEnteredRoom(const NetworkPlayer& player) { (void)player; }
  // The player is already gone from the list and a new master, if any, is already in effect.
  virtual void OnPlayerLeftRoom(const NetworkPlayer& player) { (void)player; }
  virtual void OnMasterClientSwitched(const NetworkPlayer& newMaster) { (void)newMaster; }
  virtual void OnNetworkInstantiate(const NetworkInstantiateInfo& info) { (void)info; }
  virtual void OnRoomPropertiesUpdate(const NetProperties& changed) { (void)changed; }
  virtual void OnPlayerPropertiesUpdate(const NetworkPlayer& player, const NetProperties& changed) {
    (void)player, (void)changed;
  }
  virtual void OnOwnershipTransfered(const NetworkOwnershipChange& change) { (void)change; }
  // A networked object was destroyed over the network.
  virtual void OnNetworkDestroy(int32_t viewId) { (void)viewId; }
  // One state pass of a view from the client that controls it.
  virtual void OnSerializeView(int32_t viewId, const NetValue& state, int32_t senderActor) {
    (void)viewId, (void)state, (void)senderActor;
  }
};

}  // namespace game
