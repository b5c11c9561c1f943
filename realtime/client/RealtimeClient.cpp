/*
 * Runs the main-thread side of a realtime session: it turns game calls into encoded messages and
 * server messages into cache updates and listener callbacks. A session starts with Connect,
 * becomes usable at Welcome, and enters a room when JoinedRoom is handled. Operations check the
 * state flags first, then usually write the local cache before sending, so queries see the change
 * without waiting for the server. Incoming events pass from the connection through Dispatch and
 * Handle to the matching On overload. ClearRoom resets the room state shared by all of these
 * whenever a room is joined or left or the connection ends.
 */
#include "realtime/client/RealtimeClient.h"

#include "engine/log/Log.h"
#include "realtime/protocol/MessageCodec.h"

namespace realtime {
namespace {

// Cuts a name to the server's limit without splitting a UTF-8 sequence.
std::string LimitName(const std::string& text) {
  if (text.size() <= kMaxNameBytes) return text;
  // text[cut] is the first byte to be left out. While it is a UTF-8 continuation byte the cut
  // moves back, so a three-byte character starting one byte before the limit is dropped whole and
  // the result ends one byte short of the limit.
  size_t cut = kMaxNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace

// Without a connection the message is silently dropped, so callers that must report failure check
// the state before calling.
template <typename T>
void RealtimeClient::Send(uint8_t channel, const T& message) {
  if (_connection) _connection->Send(channel, MessageCodec::Encode(message));
}

const char* DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None:
      return "none";
    case DisconnectCause::ClientRequest:
      return "client request";
    case DisconnectCause::ConnectionLost:
      return "connection lost";
    case DisconnectCause::ConnectFailed:
      return "server unreachable";
    case DisconnectCause::MaxCcuReached:
      return "user limit reached";
    case DisconnectCause::ServerShutdown:
      return "server shut down";
    case DisconnectCause::ProtocolError:
      return "protocol error";
    case DisconnectCause::VersionMismatch:
      return "protocol version mismatch";
  }
  // Reached only by a value outside the enumerators, for example one cast from an integer.
  return "?";
}

RealtimeClient::RealtimeClient(RealtimeClientOptions options) : _options(options) {}

RealtimeClient::~RealtimeClient() = default;

// True means only that an attempt has started. After Disconnect(), _connected stays set until the
// closing event is dispatched, so a reconnect is refused until then. An unusable version text is
// rejected, whereas a long nickname is merely shortened.
bool RealtimeClient::Connect(const std::string& host, uint16_t port, const std::string& versionText,
                             const std::string& nickname) {
  if (_connecting || _connected) return false;
  if (versionText.empty() || versionText.size() > kMaxNameBytes) {
    engine::log::Warning("RealtimeClient: a version text of 1 to {} bytes is needed", kMaxNameBytes);
    return false;
  }
  _nickname = LimitName(nickname);
  _queue.clear();
  const std::string hello = MessageCodec::Encode(msg::Hello{kProtocolVersion, versionText, _nickname});
  // Destroys the old connection before the new one is constructed; assigning the new pointer alone
  // would let both exist for a moment.
  _connection.reset();
  _connection = std::make_unique<ClientConnection>(
      ClientConnectionOptions{_options.connectTimeoutMs, _options.peerTimeoutMs, _options.serviceWaitMs},
      host, port, hello);
  _connecting = true;
  _disconnecting = false;
  return true;
}

// Only requests the end. The flags and the room cache stay until Dispatch delivers the
// Disconnected event, so a paused queue delays the cleanup too. Meanwhile IsConnected() and
// Listening() are false, and a second call does nothing.
void RealtimeClient::Disconnect() {
  if (!_connection || _disconnecting) return;
  _disconnecting = true;
  _connection->Disconnect();
}

void RealtimeClient::SetNickname(const std::string& nickname) {
  _nickname = LimitName(nickname);
  if (_connected) Send(kReliableChannel, msg::SetNickname{_nickname});
}

bool RealtimeClient::JoinRandomRoom(const Properties& expected, int32_t maxPlayers) {
  if (!IsReadyForMatchmaking()) return false;
  // Blocks further matchmaking calls until the join succeeds or fails, or the connection ends.
  _joining = true;
  Send(kReliableChannel, msg::JoinRandom{expected, maxPlayers});
  return true;
}

bool RealtimeClient::CreateRoom(const std::string& name, const RoomCreateOptions& options) {
  if (!IsReadyForMatchmaking()) return false;
  _joining = true;
  Send(kReliableChannel, msg::CreateRoom{name, options.maxPlayers, options.open, options.visible,
                                         options.properties, options.lobbyKeys});
  return true;
}

bool RealtimeClient::JoinRoom(const std::string& name) {
  if (!IsReadyForMatchmaking() || name.empty()) return false;
  _joining = true;
  Send(kReliableChannel, msg::JoinRoom{name});
  return true;
}

// Setting _leaving makes InRoom() false at once, which stops room operations and incoming room
// traffic. _inRoom stays true until the server's LeftRoom arrives, so that its handler can tell a
// room was really left.
bool RealtimeClient::LeaveRoom() {
  if (!InRoom()) return false;
  _leaving = true;
  Send(kReliableChannel, msg::LeaveRoom{});
  return true;
}

bool RealtimeClient::RequireRoom(const char* operation) const {
  if (InRoom()) return true;
  engine::log::Warning("RealtimeClient: {} needs a room", operation);
  return false;
}

bool RealtimeClient::SetRoomProperties(const Properties& changes) {
  if (!RequireRoom("SetRoomProperties")) return false;
  if (!IsMaster()) {
    engine::log::Warning("RealtimeClient: only the master client writes room properties");
    return false;
  }
  // Merges key by key: properties absent from the changes keep their values.
  for (const auto& [k, v] : changes) _roomProperties[k] = v;
  Send(kReliableChannel, msg::SetRoomProperties{changes});
  return true;
}

bool RealtimeClient::SetPlayerProperties(int32_t actor, const Properties& changes) {
  if (!RequireRoom("SetPlayerProperties")) return false;
  auto it = _players.find(actor);
  // A client may write its own properties, and the master those of anyone in the room; an actor
  // not in the list is refused even for the master.
  if (it == _players.end() || (actor != _localActor && !IsMaster())) {
    engine::log::Warning("RealtimeClient: may not write the properties of actor {}", actor);
    return false;
  }
  for (const auto& [k, v] : changes) it->second.properties[k] = v;
  Send(kReliableChannel, msg::SetPlayerProperties{actor, changes});
  return true;
}

bool RealtimeClient::RaiseEvent(uint8_t code, const Value& content, ReceiverGroup receivers,
                                int32_t targetActor) {
  if (!RequireRoom("RaiseEvent")) return false;
  Send(kReliableChannel, msg::RaiseEvent{code, content, receivers, targetActor});
  return true;
}

int32_t RealtimeClient::Instantiate(const std::string& templateName, Vector3 position, Rotation rotation,
                                    const Value& data) {
  if (!RequireRoom("Instantiate") || templateName.empty() || templateName.size() > kMaxNameBytes) return 0;
  // Measures the larger form that carries creator and owner as well. Those two and the view id are
  // zero in the probe, and the 16 bytes added below are headroom on top of it. Checking before
  // TakeViewId() means an oversized request uses up no id.
  const std::string probe =
      MessageCodec::Encode(msg::Instantiated{0, templateName, position, rotation, data, 0, 0});
  if (probe.size() + 16 > kMaxInstantiationBytes) {
    engine::log::Warning("RealtimeClient: instantiation data of {} is too large", templateName);
    return 0;
  }
  // No null check is needed: InRoom() was true, and OnConnectionEnded clears the room before it
  // drops the connection.
  const int32_t viewId = _connection->TakeViewId();
  if (viewId == 0) {
    engine::log::Warning("RealtimeClient: no view id left for {}", templateName);
    return 0;
  }
  // The creator sees its view through FindView as soon as the call returns; this call itself
  // raises no OnInstantiated.
  _views[viewId] = ViewInfo{viewId, templateName, position, rotation, data, _localActor, _localActor};
  Send(kReliableChannel, msg::Instantiate{viewId, templateName, position, rotation, data});
  return viewId;
}

bool RealtimeClient::Destroy(int32_t viewId) {
  if (!RequireRoom("Destroy")) return false;
  if (!IsControlledHere(viewId)) {
    engine::log::Warning("RealtimeClient: view {} is not controlled here and cannot be destroyed", viewId);
    return false;
  }
  // The view and its sequence number go together, so a later view under the same id would not be
  // measured against old state. A state still under way is ignored because the view is no longer
  // found.
  _views.erase(viewId);
  _stateSeq.erase(viewId);
  Send(kReliableChannel, msg::Destroy{viewId});
  return true;
}

bool RealtimeClient::TransferOwnership(int32_t viewId, int32_t newOwner) {
  if (!RequireRoom("TransferOwnership")) return false;
  if (!IsControlledHere(viewId) || !_players.count(newOwner)) {
    engine::log::Warning("RealtimeClient: cannot transfer view {} to actor {}", viewId, newOwner);
    return false;
  }
  // The control check has proved that the view exists, so the index operator cannot create an
  // empty entry. Control passes at once: after giving a view to another player, SendState and
  // Destroy are refused here.
  _views[viewId].owner = newOwner;
  Send(kReliableChannel, msg::TransferOwnership{viewId, newOwner});
  return true;
}

bool RealtimeClient::SendState(int32_t viewId, const Value& state) {
  if (!InRoom() || !IsControlledHere(viewId)) return false;
  std::string encoded = MessageCodec::Encode(msg::SendState{viewId, state});
  // The server relays it with a few bytes more; keep within what it accepts.
  if (encoded.size() + 8 > kMaxStateBytes) {
    engine::log::Warning("RealtimeClient: state of view {} is too large ({} bytes)", viewId, encoded.size());
    return false;
  }
  // Sends the bytes already encoded for the size check instead of going through Send, which would
  // encode the state again.
  if (_connection) _connection->Send(kStateChannel, std::move(encoded));
  return true;
}

std::vector<PlayerInfo> RealtimeClient::Players() const {
  std::vector<PlayerInfo> players;
  if (!_inRoom) return players;
  for (const auto& [actor, player] : _players) players.push_back(player);
  return players;
}

// The pointer refers to the cached entry and stays valid until that player leaves or the room is
// cleared; do not keep it across Dispatch().
const PlayerInfo* RealtimeClient::FindPlayer(int32_t actor) const {
  auto it = _players.find(actor);
  return _inRoom && it != _players.end() ? &it->second : nullptr;
}

const ViewInfo* RealtimeClient::FindView(int32_t viewId) const {
  auto it = _views.find(viewId);
  return it == _views.end() ? nullptr : &it->second;
}

bool RealtimeClient::IsMine(int32_t viewId) const {
  const ViewInfo* view = FindView(viewId);
  return view && _inRoom && view->owner == _localActor;
}

// Wider than IsMine. If actor 3 leaves while owning a view and actor 1 is master, the owner stays
// 3 and IsMine is false everywhere, yet this returns true on actor 1's client alone.
bool RealtimeClient::IsControlledHere(int32_t viewId) const {
  const ViewInfo* view = FindView(viewId);
  if (!view || !_inRoom) return false;
  if (view->owner == _localActor) return true;
  return !_players.count(view->owner) && IsMaster();
}

void RealtimeClient::Dispatch() {
  // Runs even while paused, and once per call: events that arrive during the callbacks below wait
  // for the next Dispatch().
  if (_connection) _connection->Drain(&_queue);
  while (_queueRunning && !_queue.empty()) {
    // The event is moved out and removed before it is handled, because a handler may clear the
    // queue, as OnConnectionEnded does.
    ClientConnection::Event event = std::move(_queue.front());
    _queue.pop_front();
    Handle(event);
  }
}

void RealtimeClient::Handle(ClientConnection::Event& event) {
  if (event.kind == ClientConnection::Event::Kind::Disconnected) {
    OnConnectionEnded(event.cause);
    return;
  }
  std::visit([this](auto& message) { On(message); }, event.message);
}

// All state is reset before the listener is called, so a callback may call Connect() straight
// away. wasConnected is saved first, since it decides between a lost session and a failed attempt.
void RealtimeClient::OnConnectionEnded(DisconnectCause cause) {
  const bool wasConnected = _connected;
  _connecting = _connected = _disconnecting = false;
  ClearRoom();
  _queue.clear();  // nothing can follow the end of a connection
  _connection.reset();
  engine::log::Info("RealtimeClient: connection ended ({})", DisconnectCauseName(cause));
  if (!_listener) return;
  if (wasConnected) {
    _listener->OnDisconnected(cause);
    return;
  }
  if (cause == DisconnectCause::MaxCcuReached) _listener->OnMaxCcuReached();
  _listener->OnFailedToConnect(cause);
}

void RealtimeClient::ClearRoom() {
  _joining = _inRoom = _leaving = false;
  _roomName.clear();
  _localActor = _master = _roomMaxPlayers = 0;
  _roomProperties.clear();
  _players.clear();
  _views.clear();
  _stateSeq.clear();
}

void RealtimeClient::On(msg::Welcome&) {
  if (_connected) return;
  _connecting = false;
  _connected = true;
  if (_listener) _listener->OnConnectedToMaster();
}

void RealtimeClient::On(msg::JoinFailed& m) {
  // Cleared before the callback, so the listener can, for example, create a room from
  // OnJoinRandomFailed.
  _joining = false;
  if (!_listener) return;
  if (m.kind == JoinKind::Random) _listener->OnJoinRandomFailed(m.code, m.message);
  if (m.kind == JoinKind::ByName) _listener->OnJoinRoomFailed(m.code, m.message);
  if (m.kind == JoinKind::Create) _listener->OnCreateRoomFailed(m.code, m.message);
}

void RealtimeClient::On(msg::LeftRoom&) {
  const bool wasIn = _inRoom;
  // The room is cleared before the callback, which lets the listener start matchmaking from
  // OnLeftRoom; wasIn has to be read before this.
  ClearRoom();
  if (wasIn && _listener && !_disconnecting) _listener->OnLeftRoom();
}

void RealtimeClient::On(msg::Refused& m) {
  // A transfer we applied at once lost a race on the server: take back the owner the server has.
  auto view = _views.find(m.subject);
  // If view 7 was handed to actor 3 here but the server reports 4 as its current owner, the cache
  // changes from 3 to 4 before the listener hears of the refusal.
  if (m.operation == Op::TransferOwnership && view != _views.end() && m.current.Is(ValueKind::Int))
    view->second.owner = m.current.AsInt();
  engine::log::Warning("RealtimeClient: the server refused operation {}: {}", static_cast<int>(m.operation),
                       m.message);
  if (_listener) _listener->OnOperationRefused(m.operation, m.subject, m.message);
}

void RealtimeClient::On(msg::ViewIdBlock&) {
  // Taken in by the connection on the network thread; it never reaches the queue.
}

void RealtimeClient::On(msg::JoinedRoom& m) {
  if (_leaving || _disconnecting) return;
  ClearRoom();
  _inRoom = true;
  _roomName = std::move(m.name);
  // Must be set before the player loop, which compares each entry with it to mark the local
  // player.
  _localActor = m.actor;
  _master = m.master;
  _roomMaxPlayers = m.maxPlayers;
  _roomProperties = std::move(m.roomProperties);
  for (msg::PlayerEntry& entry : m.players) {
    _players[entry.actor] = PlayerInfo{entry.actor, std::move(entry.nickname), std::move(entry.properties),
                                       entry.actor == _localActor};
  }
  engine::log::Info("RealtimeClient: joined room {} as actor {} (players {}/{}, master {})", _roomName,
                    _localActor, _players.size(), _roomMaxPlayers, _master);
  if (_listener) _listener->OnJoinedRoom();
}

void RealtimeClient::On(msg::PlayerJoined& m) {
  if (!Listening()) return;
  PlayerInfo& player = _players[m.actor];
  player = PlayerInfo{m.actor, std::move(m.nickname), std::move(m.properties), false};
  if (_listener) _listener->OnPlayerEntered(player);
}

void RealtimeClient::On(msg::PlayerLeft& m) {
  if (!Listening()) return;
  auto it = _players.find(m.actor);
  if (it == _players.end()) return;
  // Moved out before the erase, so the listener still receives the full record. The player's views
  // stay cached, and the master gains control of them through IsControlledHere.
  PlayerInfo gone = std::move(it->second);
  _players.erase(it);
  _master = m.master;  // already in effect while the departure is handled
  if (_listener) _listener->OnPlayerLeft(gone);
}

void RealtimeClient::On(msg::MasterSwitched& m) {
  if (!Listening()) return;
  _master = m.master;
  const PlayerInfo* master = FindPlayer(_master);
  // The new master takes effect even when it is not in the player list; only the callback is
  // skipped then.
  if (_listener && master) _listener->OnMasterSwitched(*master);
}

void RealtimeClient::On(msg::RoomPropertiesChanged& m) {
  if (!Listening()) return;
  for (const auto& [k, v] : m.properties) _roomProperties[k] = v;
  if (_listener) _listener->OnRoomPropertiesChanged(m.properties);
}

void RealtimeClient::On(msg::PlayerPropertiesChanged& m) {
  if (!Listening()) return;
  auto it = _players.find(m.actor);
  if (it == _players.end()) return;
  for (const auto& [k, v] : m.properties) it->second.properties[k] = v;
  if (_listener) _listener->OnPlayerPropertiesChanged(it->second, m.properties);
}

void RealtimeClient::On(msg::Event& m) {
  if (Listening() && _listener) _listener->OnEvent(m.code, m.content, m.sender);
}

void RealtimeClient::On(msg::Instantiated& m) {
  if (!Listening()) return;
  ViewInfo& view = _views[m.viewId];
  view = ViewInfo{m.viewId, std::move(m.templateName), m.position, m.rotation, std::move(m.data), m.creator,
                  m.owner};
  if (_listener) _listener->OnInstantiated(view);
}

void RealtimeClient::On(msg::Destroyed& m) {
  _stateSeq.erase(m.viewId);
  // A view removed by our own Destroy() is already gone, so an echo of it raises no callback.
  if (!Listening() || !_views.erase(m.viewId)) return;
  if (_listener) _listener->OnDestroyed(m.viewId);
}

void RealtimeClient::On(msg::OwnershipTransferred& m) {
  if (!Listening()) return;
  auto it = _views.find(m.viewId);
  if (it == _views.end()) return;
  // Our own transfers were applied at the call; a later local one must not be undone by this echo.
  if (m.sender != _localActor) it->second.owner = m.newOwner;
  if (_listener) _listener->OnOwnershipTransferred(m.viewId, m.newOwner, m.previousOwner);
}

void RealtimeClient::On(msg::State& m) {
  // State travels unreliably and can overtake its sender's departure; nothing from a departed player counts.
  if (!Listening() || !_views.count(m.viewId) || (m.sender != 0 && !_players.count(m.sender))) return;
  // Datagrams may come out of order: a view's state older than the one shown already is dropped, while the
  // newer views of the same late datagram still count.
  auto [seq, first] = _stateSeq.try_emplace(m.viewId, m.seq);
  if (!first) {
    if (!SeqNewer(m.seq, seq->second)) return;
    seq->second = m.seq;
  }
  if (_listener) _listener->OnState(m.viewId, m.state, m.sender);
}

}  // namespace realtime
