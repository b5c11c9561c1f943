#include "realtime/server/Room.h"

#include <limits>

#include "engine/log/Log.h"
#include "realtime/protocol/MessageCodec.h"

namespace realtime {
namespace {

bool Fault(std::string* fault, const char* why) {
  *fault = why;
  return false;
}

bool ValidName(const Value& v) {
  return v.Is(ValueKind::String) && !v.AsString().empty() && v.AsString().size() <= kMaxNameBytes;
}

}  // namespace

int32_t Room::ViewIdGrant::Remaining() const {
  int32_t remaining = 0;
  for (const auto& [first, end] : blocks) remaining += end - std::max(first, next);
  return remaining;
}

Room::Room(std::string name, std::string version, RoomOptions options, uint64_t serial)
    : _name(std::move(name)), _version(std::move(version)), _options(std::move(options)), _serial(serial) {}

bool Room::IsFull() const {
  const size_t limit =
      _options.maxPlayers > 0 ? static_cast<size_t>(_options.maxPlayers) : kMaxPlayersPerRoom;
  return _players.size() >= limit;
}

bool Room::MatchesRandom(const Properties& expected, int32_t maxPlayers) const {
  if (!_options.open || !_options.visible || IsFull()) return false;
  if (maxPlayers != 0 && maxPlayers != _options.maxPlayers) return false;
  for (const auto& [key, value] : expected) {
    bool visible = false;
    for (const auto& k : _options.lobbyKeys) visible = visible || k == key;
    if (!visible) return false;
    auto it = _options.properties.find(key);
    if (it == _options.properties.end() || !(it->second == value)) return false;
  }
  return true;
}

Value Room::PlayerListValue() const {
  Value::Array players;
  for (const auto& [actor, player] : _players) {
    players.push_back(Value(Value::Array{actor, player.nickname, PropertiesToValue(player.properties)}));
  }
  return Value(std::move(players));
}

void Room::Join(Session& session) {
  const int32_t actor = _nextActor++;
  session.room = this;
  session.actor = actor;
  _players[actor] = Player{&session, session.nickname, {}};
  if (_master == 0) _master = actor;
  GrantBlock(actor);
  const int32_t blockStart = _grants[actor].blocks.empty() ? 0 : _grants[actor].blocks.front().first;

  SendToOthers(actor, kReliableChannel,
               Message{Op::PlayerJoined, {actor, session.nickname, Value(Value::Table{})}});
  session.Send(kReliableChannel,
               Message{Op::JoinedRoom,
                       {_name, actor, _master, _options.maxPlayers, _options.open, _options.visible,
                        PropertiesToValue(_options.properties), PlayerListValue(), blockStart}});
  for (const auto& [seq, o] : _objects) {
    session.Send(kReliableChannel,
                 Message{Op::Instantiated,
                         {o.viewId, o.templateName, o.position, o.rotation, o.data, o.creator, o.owner}});
    // The last state travels on the reliable channel so it cannot overtake its object; sender 0 marks it as
    // the server's copy (its writer may have left).
    if (o.hasState) session.Send(kReliableChannel, Message{Op::State, {o.viewId, o.state, int32_t{0}}});
  }
}

void Room::Leave(Session& session) {
  const int32_t actor = session.actor;
  _players.erase(actor);
  _grants.erase(actor);
  session.room = nullptr;
  session.actor = 0;
  const bool masterLeft = actor == _master;
  if (masterLeft) _master = _players.empty() ? 0 : _players.begin()->first;
  SendToAll(kReliableChannel, Message{Op::PlayerLeft, {actor, _master}});
  if (masterLeft && _master != 0) SendToAll(kReliableChannel, Message{Op::MasterSwitched, {_master}});
}

bool Room::Handle(Session& s, const Message& m, std::string* fault) {
  switch (m.op) {
    case Op::SetRoomProperties:
      return OnSetRoomProperties(s, m, fault);
    case Op::SetPlayerProperties:
      return OnSetPlayerProperties(s, m, fault);
    case Op::RaiseEvent:
      return OnRaiseEvent(s, m, fault);
    case Op::Instantiate:
      return OnInstantiate(s, m, fault);
    case Op::Destroy:
      return OnDestroy(s, m, fault);
    case Op::TransferOwnership:
      return OnTransfer(s, m, fault);
    case Op::SendState:
      return OnState(s, m, fault);
    default:
      return Fault(fault, "operation not valid in a room");
  }
}

bool Room::OnSetRoomProperties(Session& s, const Message& m, std::string* fault) {
  Properties changes;
  if (m.args.size() != 1 || !ValueToProperties(m.Arg(0), &changes))
    return Fault(fault, "bad room properties");
  if (s.actor != _master) {
    Refuse(s, m.op, 0, "only the master client writes room properties");
    return true;
  }
  Properties merged = _options.properties;
  for (const auto& [k, v] : changes) merged[k] = v;
  if (merged.size() > kMaxRoomProperties ||
      MessageCodec::Encode(Message{Op::SetRoomProperties, {PropertiesToValue(merged)}}).size() >
          kMaxRoomPropertyBytes) {
    Refuse(s, m.op, 0, "room properties too large");
    return true;
  }
  _options.properties = std::move(merged);
  SendToOthers(s.actor, kReliableChannel, Message{Op::RoomPropertiesChanged, {m.Arg(0), s.actor}});
  return true;
}

bool Room::OnSetPlayerProperties(Session& s, const Message& m, std::string* fault) {
  Properties changes;
  if (m.args.size() != 2 || !m.Has(0, ValueKind::Int) || !ValueToProperties(m.Arg(1), &changes))
    return Fault(fault, "bad player properties");
  const int32_t target = m.Arg(0).AsInt();
  auto it = _players.find(target);
  if (it == _players.end()) {
    Refuse(s, m.op, target, "no such player in the room");
    return true;
  }
  if (target != s.actor && s.actor != _master) {
    Refuse(s, m.op, target, "only the master client writes another player's properties");
    return true;
  }
  Properties merged = it->second.properties;
  for (const auto& [k, v] : changes) merged[k] = v;
  if (merged.size() > kMaxPlayerProperties ||
      MessageCodec::Encode(Message{Op::SetRoomProperties, {PropertiesToValue(merged)}}).size() >
          kMaxPlayerPropertyBytes) {
    Refuse(s, m.op, target, "player properties too large");
    return true;
  }
  it->second.properties = std::move(merged);
  SendToOthers(s.actor, kReliableChannel, Message{Op::PlayerPropertiesChanged, {target, m.Arg(1), s.actor}});
  return true;
}

bool Room::OnRaiseEvent(Session& s, const Message& m, std::string* fault) {
  if (m.args.size() != 4 || !m.Has(0, ValueKind::Byte) || !m.Has(2, ValueKind::Byte) ||
      !m.Has(3, ValueKind::Int))
    return Fault(fault, "bad event");
  const uint8_t receivers = m.Arg(2).AsByte();
  if (receivers > static_cast<uint8_t>(ReceiverGroup::All)) return Fault(fault, "unknown receiver group");
  const Message event{Op::Event, {m.Arg(0), m.Arg(1), s.actor}};
  auto sendTo = [&](int32_t actor) {
    auto it = _players.find(actor);
    if (it != _players.end()) it->second.session->Send(kReliableChannel, event);
  };
  switch (static_cast<ReceiverGroup>(receivers)) {
    case ReceiverGroup::Others:
      SendToOthers(s.actor, kReliableChannel, event);
      break;
    case ReceiverGroup::Actor:
      sendTo(m.Arg(3).AsInt());
      break;
    case ReceiverGroup::Master:
      sendTo(_master);
      break;
    case ReceiverGroup::All:
      SendToAll(kReliableChannel, event);
      break;
  }
  return true;
}

bool Room::OnInstantiate(Session& s, const Message& m, std::string* fault) {
  if (m.args.size() != 5 || !m.Has(0, ValueKind::Int) || !ValidName(m.Arg(1)) ||
      !m.Has(2, ValueKind::Vector3) || !m.Has(3, ValueKind::Rotation))
    return Fault(fault, "bad instantiation");
  const int32_t viewId = m.Arg(0).AsInt();
  const std::string relay = MessageCodec::Encode(
      Message{Op::Instantiated, {viewId, m.Arg(1), m.Arg(2), m.Arg(3), m.Arg(4), s.actor, s.actor}});
  if (relay.size() > kMaxInstantiationBytes) return Fault(fault, "instantiation too large");
  if (!TakeViewId(s.actor, viewId)) return Fault(fault, "view id not allotted to this actor");
  if (_objects.size() >= kMaxObjectsPerRoom) {
    Refuse(s, m.op, viewId, "too many objects in the room");
    return true;
  }
  NetObject o{viewId,
              m.Arg(1).AsString(),
              m.Arg(2).AsVector3(),
              m.Arg(3).AsRotation(),
              m.Arg(4),
              s.actor,
              s.actor,
              false,
              Value()};
  const uint64_t seq = _nextObjectSeq++;
  _objectIndex[viewId] = seq;
  _objects.emplace(seq, o);
  SendEncodedToOthers(s.actor, kReliableChannel, relay);
  if (_grants[s.actor].Remaining() < kViewIdBlockSize / 2 && GrantBlock(s.actor)) {
    s.Send(kReliableChannel, Message{Op::ViewIdBlock, {_grants[s.actor].blocks.back().first}});
  }
  return true;
}

bool Room::OnDestroy(Session& s, const Message& m, std::string* fault) {
  if (m.args.size() != 1 || !m.Has(0, ValueKind::Int)) return Fault(fault, "bad destroy");
  const int32_t viewId = m.Arg(0).AsInt();
  NetObject* o = FindObject(viewId);
  if (!o) return true;  // already destroyed: a second destroy is ignored
  if (!Controls(s.actor, *o)) {
    Refuse(s, m.op, viewId, "only the controlling client destroys an object");
    return true;
  }
  _objects.erase(_objectIndex[viewId]);
  _objectIndex.erase(viewId);
  SendToOthers(s.actor, kReliableChannel, Message{Op::Destroyed, {viewId, s.actor}});
  return true;
}

bool Room::OnTransfer(Session& s, const Message& m, std::string* fault) {
  if (m.args.size() != 2 || !m.Has(0, ValueKind::Int) || !m.Has(1, ValueKind::Int))
    return Fault(fault, "bad ownership transfer");
  const int32_t viewId = m.Arg(0).AsInt();
  const int32_t newOwner = m.Arg(1).AsInt();
  NetObject* o = FindObject(viewId);
  if (!o || !Controls(s.actor, *o) || !_players.count(newOwner)) {
    Refuse(s, m.op, viewId,
           !o                          ? "no such object"
           : !_players.count(newOwner) ? "new owner is not in the room"
                                       : "only the controlling client transfers",
           o ? Value(o->owner) : Value());  // lets the caller undo what it applied at once
    return true;
  }
  const int32_t previous = o->owner;
  o->owner = newOwner;
  SendToAll(kReliableChannel, Message{Op::OwnershipTransferred, {viewId, newOwner, previous, s.actor}});
  return true;
}

bool Room::OnState(Session& s, const Message& m, std::string* fault) {
  if (m.args.size() != 2 || !m.Has(0, ValueKind::Int)) return Fault(fault, "bad state");
  NetObject* o = FindObject(m.Arg(0).AsInt());
  // A pass for a view that just changed hands or was destroyed is normal in flight: drop it quietly.
  if (!o || !Controls(s.actor, *o)) return true;
  const std::string relay = MessageCodec::Encode(Message{Op::State, {o->viewId, m.Arg(1), s.actor}});
  if (relay.size() > kMaxStateBytes) return Fault(fault, "state too large");
  o->state = m.Arg(1);
  o->hasState = true;
  SendEncodedToOthers(s.actor, kStateChannel, relay);
  return true;
}

bool Room::Controls(int32_t actor, const NetObject& object) const {
  if (object.owner == actor) return true;
  return !_players.count(object.owner) && actor == _master;
}

Room::NetObject* Room::FindObject(int32_t viewId) {
  auto it = _objectIndex.find(viewId);
  return it == _objectIndex.end() ? nullptr : &_objects[it->second];
}

bool Room::GrantBlock(int32_t actor) {
  if (_nextViewId > std::numeric_limits<int32_t>::max() - kViewIdBlockSize) {
    engine::log::Warning("Room: view ids of room {} are used up", _name);
    return false;
  }
  ViewIdGrant& grant = _grants[actor];
  grant.blocks.emplace_back(_nextViewId, _nextViewId + kViewIdBlockSize);
  if (grant.next == 0) grant.next = _nextViewId;
  _nextViewId += kViewIdBlockSize;
  return true;
}

bool Room::TakeViewId(int32_t actor, int32_t viewId) {
  auto it = _grants.find(actor);
  if (it == _grants.end() || viewId < it->second.next) return false;
  ViewIdGrant& grant = it->second;
  for (const auto& [first, end] : grant.blocks) {
    if (viewId < first || viewId >= end) continue;
    grant.next = viewId + 1;
    while (!grant.blocks.empty() && grant.blocks.front().second <= grant.next) grant.blocks.pop_front();
    return true;
  }
  return false;
}

void Room::Refuse(Session& s, Op op, int32_t subject, const std::string& why, Value current) {
  engine::log::Warning("Room: refused op {} from actor {} in room {}: {}", static_cast<int>(op), s.actor,
                       _name, why);
  s.Send(kReliableChannel,
         Message{Op::Refused, {Value::Byte(static_cast<uint8_t>(op)), subject, why, std::move(current)}});
}

void Room::SendToOthers(int32_t except, uint8_t channel, const Message& message) {
  SendEncodedToOthers(except, channel, MessageCodec::Encode(message));
}

void Room::SendEncodedToOthers(int32_t except, uint8_t channel, const std::string& encoded) {
  for (auto& [actor, player] : _players) {
    if (actor != except) player.session->SendEncoded(channel, encoded);
  }
}

void Room::SendToAll(uint8_t channel, const Message& message) {
  const std::string encoded = MessageCodec::Encode(message);
  for (auto& [actor, player] : _players) player.session->SendEncoded(channel, encoded);
}

}  // namespace realtime
