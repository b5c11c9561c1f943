#pragma once
// RealtimeClient: the game's side of the realtime service. Operations and queries run on the main thread;
// the network runs on its own thread, and callbacks arrive only through Dispatch(), which honours a pause at
// once.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "realtime/client/ClientConnection.h"
#include "realtime/client/ClientTypes.h"
#include "realtime/client/RealtimeListener.h"
#include "realtime/protocol/Messages.h"

namespace realtime {

struct RealtimeClientOptions {
  uint32_t connectTimeoutMs = 5000;
  uint32_t peerTimeoutMs = 10000;
  uint32_t serviceWaitMs = 2;
};

class RealtimeClient {
 public:
  explicit RealtimeClient(RealtimeClientOptions options = {});
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  void SetListener(RealtimeListener* listener) { _listener = listener; }

  // --- connection
  // Starts connecting; OnConnectedToMaster or OnFailedToConnect follows. False when already connected or
  // connecting.
  bool Connect(const std::string& host, uint16_t port, const std::string& versionText,
               const std::string& nickname);
  void Disconnect();
  void SetNickname(const std::string& nickname);

  // --- matchmaking and rooms (false when not possible right now; nothing is sent then)
  bool JoinRandomRoom(const Properties& expected, int32_t maxPlayers);
  // An empty name lets the server assign a unique one.
  bool CreateRoom(const std::string& name, const RoomCreateOptions& options);
  bool JoinRoom(const std::string& name);
  bool LeaveRoom();

  // --- in a room. The local cache shows a write at once; the server sends it to every other player.
  bool SetRoomProperties(const Properties& changes);
  bool SetPlayerProperties(int32_t actor, const Properties& changes);
  bool RaiseEvent(uint8_t code, const Value& content, ReceiverGroup receivers = ReceiverGroup::Others,
                  int32_t targetActor = 0);
  // Returns the new object's view id at once (0 when no id is available or not in a room).
  int32_t Instantiate(const std::string& templateName, Vector3 position, Rotation rotation,
                      const Value& data = {});
  bool Destroy(int32_t viewId);
  bool TransferOwnership(int32_t viewId, int32_t newOwner);
  bool SendState(int32_t viewId, const Value& state);

  // --- delivery
  // Delivers queued messages as callbacks on the calling thread until the queue is empty or paused.
  void Dispatch();
  // Pausing takes effect right after the callback that asks for it; nothing is dropped while paused.
  void SetQueueRunning(bool running) { _queueRunning = running; }
  bool IsQueueRunning() const { return _queueRunning; }

  // --- queries
  bool IsConnected() const { return _connected && !_disconnecting; }
  // Connected, outside any room and not joining: matchmaking can start at once.
  bool IsReadyForMatchmaking() const { return IsConnected() && !_inRoom && !_joining && !_leaving; }
  bool InRoom() const { return _inRoom && !_leaving; }
  int32_t LocalActor() const { return _inRoom ? _localActor : 0; }
  const std::string& Nickname() const { return _nickname; }
  std::vector<PlayerInfo> Players() const;  // by actor number, the local player included
  const PlayerInfo* FindPlayer(int32_t actor) const;
  const std::string& RoomName() const { return _roomName; }
  const Properties& RoomProperties() const { return _roomProperties; }
  int32_t RoomMaxPlayers() const { return _roomMaxPlayers; }
  int32_t MasterActor() const { return _inRoom ? _master : 0; }
  bool IsMaster() const { return _inRoom && _master == _localActor; }
  const ViewInfo* FindView(int32_t viewId) const;
  const std::map<int32_t, ViewInfo>& Views() const { return _views; }
  bool IsMine(int32_t viewId) const;
  // Owned here, or the owner is gone from the room and this client is the master.
  bool IsControlledHere(int32_t viewId) const;

 private:
  void Handle(ClientConnection::Event& event);
  // One handler per server message.
  void On(msg::Welcome& m);
  void On(msg::JoinedRoom& m);
  void On(msg::JoinFailed& m);
  void On(msg::LeftRoom& m);
  void On(msg::Refused& m);
  void On(msg::ViewIdBlock& m);
  // Room traffic that arrives after our own leave or disconnect request belongs to a room we are leaving.
  bool Listening() const { return InRoom() && !_disconnecting; }
  void On(msg::PlayerJoined& m);
  void On(msg::PlayerLeft& m);
  void On(msg::MasterSwitched& m);
  void On(msg::RoomPropertiesChanged& m);
  void On(msg::PlayerPropertiesChanged& m);
  void On(msg::Event& m);
  void On(msg::Instantiated& m);
  void On(msg::Destroyed& m);
  void On(msg::OwnershipTransferred& m);
  void On(msg::State& m);
  void OnConnectionEnded(DisconnectCause cause);
  void ClearRoom();
  template <typename T>
  void Send(uint8_t channel, const T& message);
  bool RequireRoom(const char* operation) const;

  RealtimeClientOptions _options;
  RealtimeListener* _listener = nullptr;
  std::unique_ptr<ClientConnection> _connection;
  std::deque<ClientConnection::Event> _queue;
  bool _queueRunning = true;

  bool _connecting = false;
  bool _connected = false;  // the server accepted us (connected to master)
  bool _disconnecting = false;
  bool _joining = false;
  bool _inRoom = false;
  bool _leaving = false;
  std::string _nickname;

  std::string _roomName;
  int32_t _localActor = 0;
  int32_t _master = 0;
  int32_t _roomMaxPlayers = 0;
  Properties _roomProperties;
  std::map<int32_t, PlayerInfo> _players;
  std::map<int32_t, ViewInfo> _views;
  std::unordered_map<int32_t, int32_t> _stateSeq;  // per view, the sequence number of the state last shown
};

}  // namespace realtime
