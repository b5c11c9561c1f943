/*
 * Stands between game code and the realtime::RealtimeClient it owns. Requests go in through the
 * IRealtime methods, and what the client reports comes back through the private RealtimeListener
 * callbacks, which have two events to pass it on: _targets for typed callbacks and _eventHandlers
 * for raised events. Settings have to be supplied through Construct or UseSettings before
 * ConnectUsingSettings is called. The setters for the rates, the background timeout and the auto
 * flags just store a value here for their getters; they do not touch the client.
 */
#pragma once
// RealtimeSession: the realtime client behind IRealtime and INetworkMessageQueue. It lives on a scene object
// of its own that survives scene changes and delivers the client's queued messages once per frame from its
// Update, on the main thread; a paused queue holds them back until it runs again.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/platform/INetworkMessageQueue.h"
#include "game/platform/IRealtime.h"
#include "game/platform/IRealtimeSettings.h"
#include "game/platform/RealtimeSettings.h"
#include "realtime/client/RealtimeClient.h"

namespace game {

// The listener base is private: other code cannot treat a session as a RealtimeListener, so the
// callbacks are reached only through a pointer or reference the session itself hands out.
class RealtimeSession : public engine::Component,
                        public IRealtime,
                        public INetworkMessageQueue,
                        public IRealtimeSettings,
                        private realtime::RealtimeListener {
 public:
  RealtimeSession();
  ~RealtimeSession() override;

  // Needed before connecting: a default RealtimeSettings has port 0, with which a connect fails at
  // once.
  void Construct(RealtimeSettings& settings);
  // Without injection (tests, tools): the settings to connect with.
  void UseSettings(const RealtimeSettings& settings);

  void Update(float dt) override;
  void OnDestroyed() override;
  // Delivers what has arrived; Update calls it once per frame.
  void Dispatch();

  // INetworkMessageQueue
  void SetMessageQueueRunning(bool running) override;
  bool IsMessageQueueRunning() const override;

  // IRealtimeSettings. Keep-alives run on the network thread, so a backgrounded or paused client keeps its
  // connection whatever the background timeout says.
  void SetBackgroundTimeout(float seconds) override { _backgroundTimeout = seconds; }
  float BackgroundTimeout() const { return _backgroundTimeout; }
  void SetSendRate(int perSecond) override { _sendRate = perSecond; }
  int SendRate() const { return _sendRate; }
  void SetSerializationRate(int perSecond) override { _serializationRate = perSecond; }
  int SerializationRate() const { return _serializationRate; }
  // No rejoin exists, so leaving as inactive is a plain leave for the others.
  void LeaveRoom(bool becomeInactive) override;

  // IRealtime
  engine::Subscription AddCallbackTarget(IRealtimeCallbacks& target) override;
  engine::Subscription AddEventHandler(EventHandler handler) override;
  void SetAutoJoinLobby(bool value) override { _autoJoinLobby = value; }
  bool AutoJoinLobby() const override { return _autoJoinLobby; }
  void SetAutomaticallySyncScene(bool value) override { _autoSyncScene = value; }
  bool AutomaticallySyncScene() const override { return _autoSyncScene; }
  void SetAutoCleanUpPlayerObjects(bool value) override { _autoCleanUp = value; }
  bool AutoCleanUpPlayerObjects() const override { return _autoCleanUp; }
  // The bool is only the immediate answer; the outcome is reported later through
  // OnConnectedToMaster or OnFailedToConnect.
  bool ConnectUsingSettings(const std::string& appVersion) override;
  bool IsConnected() const override;
  bool IsConnectedAndReady() const override;
  void Disconnect() override;
  void SetNickName(const std::string& nickName) override;
  std::string NickName() const override;
  bool JoinRandomRoom(const NetProperties& expectedProperties, int32_t expectedMaxPlayers) override;
  bool CreateRoom(const std::string& roomName, const NetworkRoomOptions& options) override;
  bool JoinRoom(const std::string& roomName) override;
  // This overload belongs to IRealtime and returns a result; the one taking a flag belongs to
  // IRealtimeSettings and returns nothing.
  bool LeaveRoom() override;
  bool InRoom() const override;
  std::string RoomName() const override;
  int32_t RoomMaxPlayers() const override;
  NetProperties RoomProperties() const override;
  std::optional<NetworkPlayer> LocalPlayer() const override;
  std::optional<NetworkPlayer> FindPlayer(int32_t actorNumber) const override;
  // Returned by value, so a caller can go on iterating its own list while players enter or leave.
  std::vector<NetworkPlayer> PlayerList() const override;
  std::optional<NetworkPlayer> MasterClient() const override;
  bool IsMasterClient() const override;
  bool SetRoomProperties(const NetProperties& changes) override;
  bool SetPlayerProperties(int32_t actorNumber, const NetProperties& changes) override;
  // The default target of 0 applies to calls made through this class. Default arguments follow the
  // static type, so a call through IRealtime takes the default declared there; keep the two equal.
  bool RaiseEvent(uint8_t code, const NetValue& content, NetworkReceivers receivers,
                  int32_t targetActor = 0) override;
  int32_t Instantiate(const std::string& templateName, NetVector3 position, NetRotation rotation) override;
  bool Destroy(int32_t viewId) override;
  bool TransferOwnership(int32_t viewId, int32_t newOwner) override;
  bool SendViewState(int32_t viewId, const NetValue& state) override;
  std::optional<NetworkViewInfo> FindView(int32_t viewId) const override;
  bool IsMine(int32_t viewId) const override;
  bool IsControlledHere(int32_t viewId) const override;

 private:
  // One callback applied to every registered target, without allocating per delivery.
  struct TargetCall {
    // The one virtual call lets a single event type carry every kind of callback: a subscriber
    // receives the call object and applies it to its own target.
    virtual void operator()(IRealtimeCallbacks& target) const = 0;

   protected:
    // Protected and not virtual: a call object cannot be deleted through this base, which fits
    // objects that live on the stack for one delivery.
    ~TargetCall() = default;
  };

  // realtime::RealtimeListener
  void OnConnectedToMaster() override;
  void OnFailedToConnect(realtime::DisconnectCause cause) override;
  void OnMaxCcuReached() override;
  void OnDisconnected(realtime::DisconnectCause cause) override;
  void OnJoinedRoom() override;
  // Random join, join by name and creation each have their own failure callback, so the handler
  // knows which request failed without keeping track of it.
  void OnJoinRandomFailed(int32_t code, const std::string& message) override;
  void OnJoinRoomFailed(int32_t code, const std::string& message) override;
  void OnCreateRoomFailed(int32_t code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEntered(const realtime::PlayerInfo& player) override;
  void OnPlayerLeft(const realtime::PlayerInfo& player) override;
  void OnMasterSwitched(const realtime::PlayerInfo& newMaster) override;
  void OnOwnershipTransferred(int32_t viewId, int32_t newOwner, int32_t previousOwner) override;
  void OnRoomPropertiesChanged(const realtime::Properties& changed) override;
  void OnPlayerPropertiesChanged(const realtime::PlayerInfo& player,
                                 const realtime::Properties& changed) override;
  void OnInstantiated(const realtime::ViewInfo& view) override;
  // Shares only its name with the component's OnDestroyed(): this one reports that a view is gone,
  // the other that this component is ending. The parameter alone tells them apart.
  void OnDestroyed(int32_t viewId) override;
  // Brings code, content and sender in the same order in which _eventHandlers takes them.
  void OnEvent(uint8_t code, const realtime::Value& content, int32_t sender) override;
  void OnState(int32_t viewId, const realtime::Value& state, int32_t sender) override;
  void OnOperationRefused(realtime::Op op, int32_t subject, const std::string& message) override;

  // A template declared without a body here, so its definition must be visible in any source file
  // that calls it.
  template <typename F>
  void ForEachTarget(F&& call);
  // Returns a plain NetworkViewInfo where FindView returns an optional, so callers have no empty
  // case to handle.
  NetworkViewInfo ViewOrId(int32_t viewId) const;
  void Reset();

  // Held by value: once assigned, later changes to the caller's settings object do not show here.
  RealtimeSettings _settings;
  engine::Event<const TargetCall&> _targets;
  engine::Event<uint8_t, const NetValue&, int32_t> _eventHandlers;
  // Declared after both events, and members are destroyed in reverse order, so the client goes
  // before the events its callbacks would use.
  std::unique_ptr<realtime::RealtimeClient> _client;
  bool _autoJoinLobby = true;
  bool _autoSyncScene = true;
  bool _autoCleanUp = true;
  float _backgroundTimeout = 60;
  // Times per second: 30 means one about every 33 ms.
  int _sendRate = 30;
  // Also per second: 10 means one every 100 ms, a third of the default send rate.
  int _serializationRate = 10;
};

}  // namespace game
