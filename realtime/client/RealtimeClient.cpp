#include "realtime/client/RealtimeClient.h"

#include "engine/log/Log.h"
#include "realtime/protocol/MessageCodec.h"

namespace realtime {
namespace {

// Cuts a name to the server's limit without splitting a UTF-8 sequence.
std::string LimitName(const std::string& text) {
  if (text.size() <= kMaxNameBytes) return text;
  size_t cut = kMaxNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

Properties ToProperties(const Value& value) {
  Properties properties;
  ValueToProperties(value, &properties);
  return properties;
}

}  // namespace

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
  return "?";
}

RealtimeClient::RealtimeClient(RealtimeClientOptions options) : _options(options) {}

RealtimeClient::~RealtimeClient() = default;

bool RealtimeClient::Connect(const std::string& host, uint16_t port, const std::string& versionText,
                             const std::string& nickname) {
  if (_connecting || _connected) return false;
  if (versionText.empty() || versionText.size() > kMaxNameBytes) {
    engine::log::Warning("RealtimeClient: a version text of 1 to {} bytes is needed", kMaxNameBytes);
    return false;
  }
  _nickname = LimitName(nickname);
  _queue.clear();
  const std::string hello =
      MessageCodec::Encode(Message{Op::Hello, {kProtocolVersion, versionText, _nickname}});
  _connection.reset();
  _connection = std::make_unique<ClientConnection>(
      ClientConnectionOptions{_options.connectTimeoutMs, _options.peerTimeoutMs, _options.serviceWaitMs},
      host, port, hello);
  _connecting = true;
  _disconnecting = false;
  return true;
}

void RealtimeClient::Disconnect() {
  if (!_connection || _disconnecting) return;
  _disconnecting = true;
  _connection->Disconnect();
}

void RealtimeClient::SetNickname(const std::string& nickname) {
  _nickname = LimitName(nickname);
  if (_connected) Send(kReliableChannel, Message{Op::SetNickname, {_nickname}});
}

bool RealtimeClient::JoinRandomRoom(const Properties& expected, int32_t maxPlayers) {
  if (!IsReadyForMatchmaking()) return false;
  _joining = true;
  Send(kReliableChannel, Message{Op::JoinRandom, {PropertiesToValue(expected), maxPlayers}});
  return true;
}

bool RealtimeClient::CreateRoom(const std::string& name, const RoomCreateOptions& options) {
  if (!IsReadyForMatchmaking()) return false;
  Value::Array keys(options.lobbyKeys.begin(), options.lobbyKeys.end());
  _joining = true;
  Send(kReliableChannel,
       Message{Op::CreateRoom,
               {name.empty() ? Value() : Value(name), options.maxPlayers, options.open, options.visible,
                PropertiesToValue(options.properties), Value(std::move(keys))}});
  return true;
}

bool RealtimeClient::JoinRoom(const std::string& name) {
  if (!IsReadyForMatchmaking() || name.empty()) return false;
  _joining = true;
  Send(kReliableChannel, Message{Op::JoinRoom, {name}});
  return true;
}

bool RealtimeClient::LeaveRoom() {
  if (!InRoom()) return false;
  _leaving = true;
  Send(kReliableChannel, Message{Op::LeaveRoom, {}});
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
  for (const auto& [k, v] : changes) _roomProperties[k] = v;
  Send(kReliableChannel, Message{Op::SetRoomProperties, {PropertiesToValue(changes)}});
  return true;
}

bool RealtimeClient::SetPlayerProperties(int32_t actor, const Properties& changes) {
  if (!RequireRoom("SetPlayerProperties")) return false;
  auto it = _players.find(actor);
  if (it == _players.end() || (actor != _localActor && !IsMaster())) {
    engine::log::Warning("RealtimeClient: may not write the properties of actor {}", actor);
    return false;
  }
  for (const auto& [k, v] : changes) it->second.properties[k] = v;
  Send(kReliableChannel, Message{Op::SetPlayerProperties, {actor, PropertiesToValue(changes)}});
  return true;
}

bool RealtimeClient::RaiseEvent(uint8_t code, const Value& content, ReceiverGroup receivers,
                                int32_t targetActor) {
  if (!RequireRoom("RaiseEvent")) return false;
  Send(kReliableChannel,
       Message{Op::RaiseEvent,
               {Value::Byte(code), content, Value::Byte(static_cast<uint8_t>(receivers)), targetActor}});
  return true;
}

int32_t RealtimeClient::Instantiate(const std::string& templateName, Vector3 position, Rotation rotation,
                                    const Value& data) {
  if (!RequireRoom("Instantiate") || templateName.empty() || templateName.size() > kMaxNameBytes) return 0;
  const std::string probe =
      MessageCodec::Encode(Message{Op::Instantiated, {0, templateName, position, rotation, data, 0, 0}});
  if (probe.size() + 16 > kMaxInstantiationBytes) {
    engine::log::Warning("RealtimeClient: instantiation data of {} is too large", templateName);
    return 0;
  }
  const int32_t viewId = _connection->TakeViewId();
  if (viewId == 0) {
    engine::log::Warning("RealtimeClient: no view id left for {}", templateName);
    return 0;
  }
  _views[viewId] = ViewInfo{viewId, templateName, position, rotation, data, _localActor, _localActor};
  Send(kReliableChannel, Message{Op::Instantiate, {viewId, templateName, position, rotation, data}});
  return viewId;
}

bool RealtimeClient::Destroy(int32_t viewId) {
  if (!RequireRoom("Destroy")) return false;
  if (!IsControlledHere(viewId)) {
    engine::log::Warning("RealtimeClient: view {} is not controlled here and cannot be destroyed", viewId);
    return false;
  }
  _views.erase(viewId);
  Send(kReliableChannel, Message{Op::Destroy, {viewId}});
  return true;
}

bool RealtimeClient::TransferOwnership(int32_t viewId, int32_t newOwner) {
  if (!RequireRoom("TransferOwnership")) return false;
  if (!IsControlledHere(viewId) || !_players.count(newOwner)) {
    engine::log::Warning("RealtimeClient: cannot transfer view {} to actor {}", viewId, newOwner);
    return false;
  }
  _views[viewId].owner = newOwner;
  Send(kReliableChannel, Message{Op::TransferOwnership, {viewId, newOwner}});
  return true;
}

bool RealtimeClient::SendState(int32_t viewId, const Value& state) {
  if (!InRoom() || !IsControlledHere(viewId)) return false;
  std::string encoded = MessageCodec::Encode(Message{Op::SendState, {viewId, state}});
  // The server relays it with a few bytes more; keep within what it accepts.
  if (encoded.size() + 8 > kMaxStateBytes) {
    engine::log::Warning("RealtimeClient: state of view {} is too large ({} bytes)", viewId, encoded.size());
    return false;
  }
  if (_connection) _connection->Send(kStateChannel, std::move(encoded));
  return true;
}

void RealtimeClient::Send(uint8_t channel, const Message& message) {
  if (_connection) _connection->Send(channel, MessageCodec::Encode(message));
}

std::vector<PlayerInfo> RealtimeClient::Players() const {
  std::vector<PlayerInfo> players;
  if (!_inRoom) return players;
  for (const auto& [actor, player] : _players) players.push_back(player);
  return players;
}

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

bool RealtimeClient::IsControlledHere(int32_t viewId) const {
  const ViewInfo* view = FindView(viewId);
  if (!view || !_inRoom) return false;
  if (view->owner == _localActor) return true;
  return !_players.count(view->owner) && IsMaster();
}

void RealtimeClient::Dispatch() {
  if (_connection) _connection->Drain(&_queue);
  while (_queueRunning && !_queue.empty()) {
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
  HandleMessage(event.message);
}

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
}

void RealtimeClient::HandleMessage(const Message& m) {
  switch (m.op) {
    case Op::Welcome:
      if (_connected) return;
      _connecting = false;
      _connected = true;
      if (_listener) _listener->OnConnectedToMaster();
      return;
    case Op::JoinedRoom:
      if (_leaving || _disconnecting) return;
      OnJoined(m);
      return;
    case Op::JoinFailed: {
      _joining = false;
      if (!_listener) return;
      const auto kind = static_cast<JoinKind>(m.Arg(0).AsByte());
      const int32_t code = m.Arg(1).AsInt();
      const std::string& text = m.Arg(2).AsString();
      if (kind == JoinKind::Random) _listener->OnJoinRandomFailed(code, text);
      if (kind == JoinKind::ByName) _listener->OnJoinRoomFailed(code, text);
      if (kind == JoinKind::Create) _listener->OnCreateRoomFailed(code, text);
      return;
    }
    case Op::LeftRoom: {
      const bool wasIn = _inRoom;
      ClearRoom();
      if (wasIn && _listener && !_disconnecting) _listener->OnLeftRoom();
      return;
    }
    case Op::Refused: {
      // A transfer we applied at once lost a race on the server: take back the owner the server has.
      auto view = _views.find(m.Arg(1).AsInt());
      if (static_cast<Op>(m.Arg(0).AsByte()) == Op::TransferOwnership && view != _views.end() &&
          m.Has(3, ValueKind::Int))
        view->second.owner = m.Arg(3).AsInt();
      engine::log::Warning("RealtimeClient: the server refused operation {}: {}", m.Arg(0).AsByte(),
                           m.Arg(2).AsString());
      if (_listener)
        _listener->OnOperationRefused(static_cast<Op>(m.Arg(0).AsByte()), m.Arg(1).AsInt(),
                                      m.Arg(2).AsString());
      return;
    }
    default:
      // Room traffic that arrives after our own leave or disconnect request belongs to a room we are leaving.
      if (InRoom() && !_disconnecting) HandleRoomMessage(m);
      return;
  }
}

void RealtimeClient::OnJoined(const Message& m) {
  ClearRoom();
  _inRoom = true;
  _roomName = m.Arg(0).AsString();
  _localActor = m.Arg(1).AsInt();
  _master = m.Arg(2).AsInt();
  _roomMaxPlayers = m.Arg(3).AsInt();
  _roomProperties = ToProperties(m.Arg(6));
  for (const Value& entry : m.Arg(7).AsArray()) {
    const auto& fields = entry.AsArray();
    if (fields.size() != 3) continue;
    const int32_t actor = fields[0].AsInt();
    _players[actor] = PlayerInfo{actor, fields[1].AsString(), ToProperties(fields[2]), actor == _localActor};
  }
  engine::log::Info("RealtimeClient: joined room {} as actor {} (players {}/{}, master {})", _roomName,
                    _localActor, _players.size(), _roomMaxPlayers, _master);
  if (_listener) _listener->OnJoinedRoom();
}

void RealtimeClient::HandleRoomMessage(const Message& m) {
  switch (m.op) {
    case Op::PlayerJoined: {
      const int32_t actor = m.Arg(0).AsInt();
      PlayerInfo& player = _players[actor];
      player = PlayerInfo{actor, m.Arg(1).AsString(), ToProperties(m.Arg(2)), false};
      if (_listener) _listener->OnPlayerEntered(player);
      return;
    }
    case Op::PlayerLeft: {
      auto it = _players.find(m.Arg(0).AsInt());
      if (it == _players.end()) return;
      PlayerInfo gone = std::move(it->second);
      _players.erase(it);
      _master = m.Arg(1).AsInt();  // already in effect while the departure is handled
      if (_listener) _listener->OnPlayerLeft(gone);
      return;
    }
    case Op::MasterSwitched: {
      _master = m.Arg(0).AsInt();
      const PlayerInfo* master = FindPlayer(_master);
      if (_listener && master) _listener->OnMasterSwitched(*master);
      return;
    }
    case Op::RoomPropertiesChanged: {
      const Properties changed = ToProperties(m.Arg(0));
      for (const auto& [k, v] : changed) _roomProperties[k] = v;
      if (_listener) _listener->OnRoomPropertiesChanged(changed);
      return;
    }
    case Op::PlayerPropertiesChanged: {
      auto it = _players.find(m.Arg(0).AsInt());
      if (it == _players.end()) return;
      const Properties changed = ToProperties(m.Arg(1));
      for (const auto& [k, v] : changed) it->second.properties[k] = v;
      if (_listener) _listener->OnPlayerPropertiesChanged(it->second, changed);
      return;
    }
    case Op::Event:
      if (_listener) _listener->OnEvent(m.Arg(0).AsByte(), m.Arg(1), m.Arg(2).AsInt());
      return;
    case Op::Instantiated: {
      const int32_t viewId = m.Arg(0).AsInt();
      ViewInfo& view = _views[viewId];
      view = ViewInfo{viewId,   m.Arg(1).AsString(), m.Arg(2).AsVector3(), m.Arg(3).AsRotation(),
                      m.Arg(4), m.Arg(5).AsInt(),    m.Arg(6).AsInt()};
      if (_listener) _listener->OnInstantiated(view);
      return;
    }
    case Op::Destroyed: {
      const int32_t viewId = m.Arg(0).AsInt();
      if (!_views.erase(viewId)) return;
      if (_listener) _listener->OnDestroyed(viewId);
      return;
    }
    case Op::OwnershipTransferred: {
      const int32_t viewId = m.Arg(0).AsInt();
      auto it = _views.find(viewId);
      if (it == _views.end()) return;
      // Our own transfers were applied at the call; a later local one must not be undone by this echo.
      if (m.Arg(3).AsInt() != _localActor) it->second.owner = m.Arg(1).AsInt();
      if (_listener) _listener->OnOwnershipTransferred(viewId, m.Arg(1).AsInt(), m.Arg(2).AsInt());
      return;
    }
    case Op::State:
      // State travels unreliably and can overtake its sender's departure; nothing from a departed player
      // counts.
      if (_listener && _views.count(m.Arg(0).AsInt()) &&
          (m.Arg(2).AsInt() == 0 || _players.count(m.Arg(2).AsInt())))
        _listener->OnState(m.Arg(0).AsInt(), m.Arg(1), m.Arg(2).AsInt());
      return;
    default:
      engine::log::Warning("RealtimeClient: unexpected message {} from the server", static_cast<int>(m.op));
      return;
  }
}

}  // namespace realtime
