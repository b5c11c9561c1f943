/*
 * Carries the game's realtime calls to one client object and the client's reports back to the
 * game. Outgoing values pass through the ToWire functions; incoming ones pass through FromWire
 * before they reach callback targets or event handlers. Update drives Dispatch, which lets the
 * client deliver what it has queued. Room, player and view state stays in the client, so queries
 * read it there and return converted copies. The constructor creates the client, and Reset may
 * later replace it, so no method should keep a pointer into it between calls.
 */
#include "game/platform/RealtimeSession.h"

#include "engine/log/Log.h"

namespace game {
namespace {

// Declared ahead because the visitor and this function call each other: a table inside an array
// goes through ToWire once per nesting level.
realtime::Value ToWire(const NetValue& value);

// Each alternative of NetValue needs an overload here, and FromWire needs the matching case, or a
// value changes its kind on the round trip.
struct ToWireVisitor {
  realtime::Value operator()(std::monostate) const { return {}; }
  realtime::Value operator()(bool v) const { return v; }
  // The named factory marks the value as a byte, so 7 sent as a byte comes back through the Byte
  // case and not as an int.
  realtime::Value operator()(uint8_t v) const { return realtime::Value::Byte(v); }
  realtime::Value operator()(int32_t v) const { return v; }
  realtime::Value operator()(float v) const { return v; }
  realtime::Value operator()(const std::string& v) const { return v; }
  realtime::Value operator()(const NetVector3& v) const { return realtime::Vector3{v.x, v.y, v.z}; }
  realtime::Value operator()(const NetRotation& v) const { return realtime::Rotation{v.x, v.y, v.z, v.w}; }
  realtime::Value operator()(const NetValue::Array& v) const {
    realtime::Value::Array out;
    out.reserve(v.size());
    for (const auto& item : v) out.push_back(ToWire(item));
    return out;
  }
  realtime::Value operator()(const NetValue::Table& v) const {
    realtime::Value::Table out;
    out.reserve(v.size());
    // Keys are values too and are converted like the items. Pairs are appended in order, so the
    // order of the table is kept and a repeated key is not merged.
    for (const auto& [key, item] : v) out.emplace_back(ToWire(key), ToWire(item));
    return out;
  }
};

realtime::Value ToWire(const NetValue& value) {
  return std::visit(ToWireVisitor{}, value.Raw());
}

// The inverse of ToWire, recursive in the same way. A kind that no case names falls out of the
// switch and becomes a null value.
NetValue FromWire(const realtime::Value& value) {
  using K = realtime::ValueKind;
  switch (value.Kind()) {
    case K::Null:
      return {};
    case K::Bool:
      return value.AsBool();
    case K::Byte:
      return NetValue::Byte(value.AsByte());
    case K::Int:
      return value.AsInt();
    case K::Float:
      return value.AsFloat();
    case K::String:
      return value.AsString();
    case K::Vector3: {
      const auto v = value.AsVector3();
      return NetVector3{v.x, v.y, v.z};
    }
    case K::Rotation: {
      const auto r = value.AsRotation();
      return NetRotation{r.x, r.y, r.z, r.w};
    }
    case K::Array: {
      NetValue::Array out;
      out.reserve(value.AsArray().size());
      for (const auto& item : value.AsArray()) out.push_back(FromWire(item));
      return out;
    }
    case K::Table: {
      NetValue::Table out;
      out.reserve(value.AsTable().size());
      for (const auto& [key, item] : value.AsTable()) out.emplace_back(FromWire(key), FromWire(item));
      return out;
    }
  }
  return {};
}

// A null value is passed on as an entry with a null value, not dropped, so the receiving side
// still sees the key.
realtime::Properties ToWire(const NetProperties& properties) {
  realtime::Properties out;
  for (const auto& [key, value] : properties) out.emplace(key, ToWire(value));
  return out;
}

NetProperties FromWire(const realtime::Properties& properties) {
  NetProperties out;
  for (const auto& [key, value] : properties) out.emplace(key, FromWire(value));
  return out;
}

NetworkPlayer FromWire(const realtime::PlayerInfo& player) {
  // Filled by position: the order must follow the fields of NetworkPlayer.
  return NetworkPlayer{player.actor, player.nickname, player.isLocal, FromWire(player.properties)};
}

// Also filled by position. Creator and owner are both plain integers, so swapping them would
// compile and silently exchange the two roles.
NetworkViewInfo FromWire(const realtime::ViewInfo& view) {
  return NetworkViewInfo{view.viewId,
                         view.templateName,
                         {view.position.x, view.position.y, view.position.z},
                         {view.rotation.x, view.rotation.y, view.rotation.z, view.rotation.w},
                         view.creator,
                         view.owner};
}

realtime::ReceiverGroup ToWire(NetworkReceivers receivers) {
  switch (receivers) {
    case NetworkReceivers::Others:
      return realtime::ReceiverGroup::Others;
    case NetworkReceivers::Actor:
      return realtime::ReceiverGroup::Actor;
    case NetworkReceivers::MasterClient:
      return realtime::ReceiverGroup::Master;
    case NetworkReceivers::All:
      return realtime::ReceiverGroup::All;
  }
  // Reached only by a number outside the enumeration; it is then treated as Others.
  return realtime::ReceiverGroup::Others;
}

}  // namespace

// Creates the first client from the default settings, so _client is set before injection runs and
// the other methods use it without a null check.
RealtimeSession::RealtimeSession() {
  Reset();
}

RealtimeSession::~RealtimeSession() {
  // Detached first, so that nothing the client does while it is being destroyed can call into a
  // session that is itself half destroyed.
  if (_client) _client->SetListener(nullptr);
}

void RealtimeSession::Construct(RealtimeSettings& settings) {
  UseSettings(settings);
}

// Only the timeouts are fixed when a client is made, so only they can call for a new one. Host and
// port are read at each connect: changing just the port from 4000 to 5000 keeps the client, and
// the next connect uses 5000.
void RealtimeSession::UseSettings(const RealtimeSettings& settings) {
  // Compared before the assignment below, which overwrites the old values.
  const bool timeoutsChanged = settings.ConnectTimeoutMs != _settings.ConnectTimeoutMs ||
                               settings.PeerTimeoutMs != _settings.PeerTimeoutMs;
  _settings = settings;
  // A connected client is not replaced, since that would drop its connection; it keeps the
  // timeouts it was made with.
  if (timeoutsChanged && !_client->IsConnected()) Reset();
}

void RealtimeSession::Reset() {
  realtime::RealtimeClientOptions options;
  options.connectTimeoutMs = _settings.ConnectTimeoutMs;
  options.peerTimeoutMs = _settings.PeerTimeoutMs;
  // The queue switch belongs to the game, not to one client, so a paused queue stays paused across
  // the replacement. With no client yet it starts running.
  const bool running = !_client || _client->IsQueueRunning();
  // The old client is destroyed by the assignment below; without a listener it can no longer
  // report its end to the targets.
  if (_client) _client->SetListener(nullptr);
  _client = std::make_unique<realtime::RealtimeClient>(options);
  _client->SetListener(this);
  _client->SetQueueRunning(running);
}

void RealtimeSession::Update(float) {
  Dispatch();
}

// The component's own teardown, not the overload with a view id, which reports a destroyed object.
// The listener goes first, so the disconnect that follows reaches no target.
void RealtimeSession::OnDestroyed() {
  _client->SetListener(nullptr);
  _client->Disconnect();
}

void RealtimeSession::Dispatch() {
  _client->Dispatch();
}

void RealtimeSession::SetMessageQueueRunning(bool running) {
  _client->SetQueueRunning(running);
}

bool RealtimeSession::IsMessageQueueRunning() const {
  return _client->IsQueueRunning();
}

engine::Subscription RealtimeSession::AddCallbackTarget(IRealtimeCallbacks& target) {
  // The target is captured by reference and must outlive its subscription.
  return _targets.Subscribe([&target](const TargetCall& call) { call(target); });
}

engine::Subscription RealtimeSession::AddEventHandler(EventHandler handler) {
  return _eventHandlers.Subscribe(std::move(handler));
}

// Adapts a lambda of any type to the one TargetCall type that the subscriber list accepts. The
// wrapper refers to the lambda instead of copying it, and the lambdas below refer to locals of
// their callers, so a subscriber must use the call at once and never store it.
template <typename F>
void RealtimeSession::ForEachTarget(F&& call) {
  struct Call final : TargetCall {
    explicit Call(F& f) : apply(f) {}
    void operator()(IRealtimeCallbacks& target) const override { apply(target); }
    F& apply;
  };
  _targets.Fire(Call(call));
}

bool RealtimeSession::ConnectUsingSettings(const std::string& appVersion) {
  // Port 0 means that no service was set. The request ends here with false and no callback, so the
  // caller must act on the result.
  if (_settings.Port == 0) {
    engine::log::Error("RealtimeSession: no realtime service is configured");
    return false;
  }
  engine::log::Info("RealtimeSession: connecting to {}:{} as version {}", _settings.Host, _settings.Port,
                    appVersion);
  // The nickname comes from the client itself, so one set through SetNickName before connecting is
  // sent along.
  return _client->Connect(_settings.Host, _settings.Port, appVersion, _client->Nickname());
}

bool RealtimeSession::IsConnected() const {
  return _client->IsConnected();
}
bool RealtimeSession::IsConnectedAndReady() const {
  return _client->IsReadyForMatchmaking();
}
void RealtimeSession::Disconnect() {
  _client->Disconnect();
}
void RealtimeSession::SetNickName(const std::string& nickName) {
  _client->SetNickname(nickName);
}
std::string RealtimeSession::NickName() const {
  return _client->Nickname();
}

bool RealtimeSession::JoinRandomRoom(const NetProperties& expectedProperties, int32_t expectedMaxPlayers) {
  return _client->JoinRandomRoom(ToWire(expectedProperties), expectedMaxPlayers);
}

bool RealtimeSession::CreateRoom(const std::string& roomName, const NetworkRoomOptions& options) {
  if (options.CleanupCacheOnLeave) {
    // The service always keeps a leaving player's objects; the game removes or re-homes them itself.
    engine::log::Warning(
        "RealtimeSession: rooms keep a leaving player's objects; clean-up on leave is ignored");
  }
  // The clean-up option has no counterpart among the fields filled here. The lobby keys are only
  // names; their values travel in the properties.
  realtime::RoomCreateOptions wire;
  wire.maxPlayers = options.MaxPlayers;
  wire.open = options.IsOpen;
  wire.visible = options.IsVisible;
  wire.properties = ToWire(options.CustomRoomProperties);
  wire.lobbyKeys = options.CustomRoomPropertiesForLobby;
  return _client->CreateRoom(roomName, wire);
}

bool RealtimeSession::JoinRoom(const std::string& roomName) {
  return _client->JoinRoom(roomName);
}
bool RealtimeSession::LeaveRoom() {
  return _client->LeaveRoom();
}
void RealtimeSession::LeaveRoom(bool) {
  _client->LeaveRoom();
}
bool RealtimeSession::InRoom() const {
  return _client->InRoom();
}
std::string RealtimeSession::RoomName() const {
  // Outside a room the answer is empty, whatever the client still holds from an earlier one; the
  // maximum and the properties below follow the same rule.
  return InRoom() ? _client->RoomName() : std::string();
}
int32_t RealtimeSession::RoomMaxPlayers() const {
  return InRoom() ? _client->RoomMaxPlayers() : 0;
}

NetProperties RealtimeSession::RoomProperties() const {
  return InRoom() ? FromWire(_client->RoomProperties()) : NetProperties{};
}

std::optional<NetworkPlayer> RealtimeSession::LocalPlayer() const {
  if (!InRoom()) return std::nullopt;
  return FindPlayer(_client->LocalActor());
}

// The client's pointer is turned into a copy at once, so the caller's player stays valid, but
// unchanged, when the room's list changes later.
std::optional<NetworkPlayer> RealtimeSession::FindPlayer(int32_t actorNumber) const {
  if (!InRoom()) return std::nullopt;
  const realtime::PlayerInfo* player = _client->FindPlayer(actorNumber);
  if (!player) return std::nullopt;
  return FromWire(*player);
}

std::vector<NetworkPlayer> RealtimeSession::PlayerList() const {
  std::vector<NetworkPlayer> out;
  if (!InRoom()) return out;
  for (const auto& player : _client->Players()) out.push_back(FromWire(player));
  return out;
}

std::optional<NetworkPlayer> RealtimeSession::MasterClient() const {
  // No room check of its own: FindPlayer makes it, and also gives an empty result when the
  // master's number matches nobody.
  return FindPlayer(_client->MasterActor());
}
bool RealtimeSession::IsMasterClient() const {
  return _client->IsMaster();
}

bool RealtimeSession::SetRoomProperties(const NetProperties& changes) {
  return _client->SetRoomProperties(ToWire(changes));
}

bool RealtimeSession::SetPlayerProperties(int32_t actorNumber, const NetProperties& changes) {
  return _client->SetPlayerProperties(actorNumber, ToWire(changes));
}

bool RealtimeSession::RaiseEvent(uint8_t code, const NetValue& content, NetworkReceivers receivers,
                                 int32_t targetActor) {
  // Two different ToWire overloads are at work, one for the content and one for the receiver
  // group. The target actor is passed on for every group.
  return _client->RaiseEvent(code, ToWire(content), ToWire(receivers), targetActor);
}

int32_t RealtimeSession::Instantiate(const std::string& templateName, NetVector3 position,
                                     NetRotation rotation) {
  return _client->Instantiate(templateName, {position.x, position.y, position.z},
                              {rotation.x, rotation.y, rotation.z, rotation.w});
}

bool RealtimeSession::Destroy(int32_t viewId) {
  return _client->Destroy(viewId);
}
bool RealtimeSession::TransferOwnership(int32_t viewId, int32_t newOwner) {
  return _client->TransferOwnership(viewId, newOwner);
}
bool RealtimeSession::SendViewState(int32_t viewId, const NetValue& state) {
  return _client->SendState(viewId, ToWire(state));
}

std::optional<NetworkViewInfo> RealtimeSession::FindView(int32_t viewId) const {
  const realtime::ViewInfo* view = _client->FindView(viewId);
  if (!view) return std::nullopt;
  return FromWire(*view);
}

bool RealtimeSession::IsMine(int32_t viewId) const {
  return _client->IsMine(viewId);
}
bool RealtimeSession::IsControlledHere(int32_t viewId) const {
  return _client->IsControlledHere(viewId);
}

// Gives callbacks a usable record even when the client does not know the view. For an unknown view
// 12 the result has ViewId 12, an empty template name, and creator and owner 0.
NetworkViewInfo RealtimeSession::ViewOrId(int32_t viewId) const {
  if (auto view = FindView(viewId)) return *view;
  NetworkViewInfo info;
  info.ViewId = viewId;
  return info;
}

// --- callbacks from the client, fanned out to every target

void RealtimeSession::OnConnectedToMaster() {
  ForEachTarget([](IRealtimeCallbacks& t) { t.OnConnectedToMaster(); });
}

void RealtimeSession::OnFailedToConnect(realtime::DisconnectCause cause) {
  // Converted once, outside the lambda, so that all targets receive the same text.
  const std::string text = realtime::DisconnectCauseName(cause);
  engine::log::Warning("RealtimeSession: could not connect: {}", text);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnFailedToConnect(text); });
}

void RealtimeSession::OnMaxCcuReached() {
  ForEachTarget([](IRealtimeCallbacks& t) { t.OnMaxCcuReached(); });
}

void RealtimeSession::OnDisconnected(realtime::DisconnectCause cause) {
  const std::string text = realtime::DisconnectCauseName(cause);
  engine::log::Info("RealtimeSession: disconnected: {}", text);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnDisconnected(text); });
}

void RealtimeSession::OnJoinedRoom() {
  ForEachTarget([](IRealtimeCallbacks& t) { t.OnJoinedRoom(); });
}

void RealtimeSession::OnJoinRandomFailed(int32_t code, const std::string& message) {
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnJoinRandomFailed(code, message); });
}

void RealtimeSession::OnJoinRoomFailed(int32_t code, const std::string& message) {
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnJoinRoomFailed(code, message); });
}

void RealtimeSession::OnCreateRoomFailed(int32_t code, const std::string& message) {
  engine::log::Warning("RealtimeSession: room creation failed ({}): {}", code, message);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnCreateRoomFailed(code, message); });
}

void RealtimeSession::OnLeftRoom() {
  ForEachTarget([](IRealtimeCallbacks& t) { t.OnLeftRoom(); });
}

void RealtimeSession::OnPlayerEntered(const realtime::PlayerInfo& player) {
  // Converted before the fan-out, so the work is done once however many targets there are.
  const NetworkPlayer p = FromWire(player);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnPlayerEnteredRoom(p); });
}

void RealtimeSession::OnPlayerLeft(const realtime::PlayerInfo& player) {
  const NetworkPlayer p = FromWire(player);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnPlayerLeftRoom(p); });
}

void RealtimeSession::OnMasterSwitched(const realtime::PlayerInfo& newMaster) {
  const NetworkPlayer p = FromWire(newMaster);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnMasterClientSwitched(p); });
}

void RealtimeSession::OnOwnershipTransferred(int32_t viewId, int32_t newOwner, int32_t previousOwner) {
  // The event carries only numbers, so the records are looked up at delivery time. If actor 3
  // passes a view to actor 5 and has since left, NewOwner is player 5 and PreviousOwner is empty.
  const NetworkOwnershipChange change{ViewOrId(viewId), FindPlayer(newOwner), FindPlayer(previousOwner)};
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnOwnershipTransfered(change); });
}

void RealtimeSession::OnRoomPropertiesChanged(const realtime::Properties& changed) {
  const NetProperties c = FromWire(changed);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnRoomPropertiesUpdate(c); });
}

void RealtimeSession::OnPlayerPropertiesChanged(const realtime::PlayerInfo& player,
                                                const realtime::Properties& changed) {
  const NetworkPlayer p = FromWire(player);
  const NetProperties c = FromWire(changed);
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnPlayerPropertiesUpdate(p, c); });
}

void RealtimeSession::OnInstantiated(const realtime::ViewInfo& view) {
  // This report has no separate sender, so the creator fills SenderActor as well.
  const NetworkInstantiateInfo info{FromWire(view), view.creator};
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnNetworkInstantiate(info); });
}

void RealtimeSession::OnDestroyed(int32_t viewId) {
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnNetworkDestroy(viewId); });
}

void RealtimeSession::OnEvent(uint8_t code, const realtime::Value& content, int32_t sender) {
  const NetValue value = FromWire(content);
  // Raised events go to the handlers from AddEventHandler; callback targets do not see them.
  _eventHandlers.Fire(code, value, sender);
}

void RealtimeSession::OnState(int32_t viewId, const realtime::Value& state, int32_t sender) {
  const NetValue value = FromWire(state);
  // Unlike raised events, view states go to every callback target, so a target has to pick out its
  // own views by viewId.
  ForEachTarget([&](IRealtimeCallbacks& t) { t.OnSerializeView(viewId, value, sender); });
}

// A refusal is only logged and no target hears of it. An operation that returned true may still
// end here, so that result does not prove the service accepted it.
void RealtimeSession::OnOperationRefused(realtime::Op op, int32_t subject, const std::string& message) {
  engine::log::Warning("RealtimeSession: the service refused operation {} on {}: {}", static_cast<int>(op),
                       subject, message);
}

}  // namespace game
