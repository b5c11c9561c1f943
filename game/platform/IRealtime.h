#pragma once
// IRealtime: the game's side of the realtime room service: connection, matchmaking, room and player
// properties, raised events and networked objects. Operations and callbacks are for the main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/di/Subscription.h"
#include "game/base/NetValue.h"
#include "game/base/NetworkPlayer.h"
#include "game/platform/IRealtimeCallbacks.h"
#include "game/platform/NetworkTypes.h"

namespace game {

class IRealtime {
 public:
  // (event code, content, sender's actor number) of a raised event.
  using EventHandler = std::function<void(uint8_t, const NetValue&, int32_t)>;

  virtual ~IRealtime() = default;

  // --- callbacks: every target gets every callback, in the order they were added.
  [[nodiscard]] virtual engine::Subscription AddCallbackTarget(IRealtimeCallbacks& target) = 0;
  [[nodiscard]] virtual engine::Subscription AddEventHandler(EventHandler handler) = 0;

  // --- settings
  virtual void SetAutoJoinLobby(bool value) = 0;
  virtual bool AutoJoinLobby() const = 0;
  virtual void SetAutomaticallySyncScene(bool value) = 0;
  virtual bool AutomaticallySyncScene() const = 0;
  // Whether rooms created here remove a leaving player's objects.
  virtual void SetAutoCleanUpPlayerObjects(bool value) = 0;
  virtual bool AutoCleanUpPlayerObjects() const = 0;

  // --- connection
  // Connects with the service settings of this run and `appVersion`; clients of different versions never
  // meet. The answer comes as OnConnectedToMaster or OnFailedToConnect. False when nothing was started.
  virtual bool ConnectUsingSettings(const std::string& appVersion) = 0;
  // Connected to the service (in a room or not).
  virtual bool IsConnected() const = 0;
  // Connected and outside any room: matchmaking can start at once.
  virtual bool IsConnectedAndReady() const = 0;
  virtual void Disconnect() = 0;
  virtual void SetNickName(const std::string& nickName) = 0;
  virtual std::string NickName() const = 0;

  // --- matchmaking; false when the request cannot be made now (nothing was sent)
  virtual bool JoinRandomRoom(const NetProperties& expectedProperties, int32_t expectedMaxPlayers) = 0;
  // An empty name lets the service assign a unique one.
  virtual bool CreateRoom(const std::string& roomName, const NetworkRoomOptions& options) = 0;
  virtual bool JoinRoom(const std::string& roomName) = 0;
  virtual bool LeaveRoom() = 0;

  // --- the room
  virtual bool InRoom() const = 0;
  virtual std::string RoomName() const = 0;
  virtual int32_t RoomMaxPlayers() const = 0;
  virtual NetProperties RoomProperties() const = 0;
  virtual std::optional<NetworkPlayer> LocalPlayer() const = 0;
  virtual std::optional<NetworkPlayer> FindPlayer(int32_t actorNumber) const = 0;
  // Every player of the room by actor number, the local player included.
  virtual std::vector<NetworkPlayer> PlayerList() const = 0;
  virtual std::optional<NetworkPlayer> MasterClient() const = 0;
  virtual bool IsMasterClient() const = 0;
  // The local cache shows a write at once; the service sends it to every other player.
  virtual bool SetRoomProperties(const NetProperties& changes) = 0;
  virtual bool SetPlayerProperties(int32_t actorNumber, const NetProperties& changes) = 0;

  // --- events: reliable, never kept for later joiners. `targetActor` is read for NetworkReceivers::Actor.
  virtual bool RaiseEvent(uint8_t code, const NetValue& content, NetworkReceivers receivers,
                          int32_t targetActor = 0) = 0;

  // --- networked objects
  // The new object's view id at once; 0 when none can be made (not in a room).
  virtual int32_t Instantiate(const std::string& templateName, NetVector3 position, NetRotation rotation) = 0;
  virtual bool Destroy(int32_t viewId) = 0;
  virtual bool TransferOwnership(int32_t viewId, int32_t newOwner) = 0;
  virtual bool SendViewState(int32_t viewId, const NetValue& state) = 0;
  virtual std::optional<NetworkViewInfo> FindView(int32_t viewId) const = 0;
  virtual bool IsMine(int32_t viewId) const = 0;
  // Owned here, or its owner has left the room and this client is the master.
  virtual bool IsControlledHere(int32_t viewId) const = 0;
};

}  // namespace game
