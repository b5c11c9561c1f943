/*
 * Holds the state of one room and applies every in-room operation to it: membership, master
 * election, properties, events, networked objects and their ownership. A session has to pass
 * through Join before any Handle overload may see it, because the handlers work from its actor
 * number. Each handler checks permission and limits first, then changes the room and relays the
 * result, so a refused message leaves the other players' view untouched. Reliable messages are
 * handed to the sessions at once, while object states are only stored and marked dirty until Tick
 * sends the latest one per view.
 */
#include "realtime/server/Room.h"

#include <limits>

#include "engine/log/Log.h"

namespace realtime {
namespace {

// Lets a handler set the reason and return false in one expression; fault must not be null.
bool Fault(std::string* fault, const char* why) {
  *fault = why;
  return false;
}

// The encoded size of a set of properties, for the per-room and per-player limits.
size_t EncodedBytes(const Properties& properties) {
  std::string out;
  WireWriter writer(&out);
  FieldWriter fields(writer);
  fields("properties", properties);
  return out.size();
}

}  // namespace

// The result cannot go negative because TakeViewId drops every block that ends at or below next.
// With blocks [1,101) and [201,301) and next at 41, this gives 60 + 100 = 160.
int32_t Room::ViewIdGrant::Remaining() const {
  int32_t remaining = 0;
  for (const auto& [first, end] : blocks) remaining += end - std::max(first, next);
  return remaining;
}

Room::Room(std::string name, std::string version, RoomOptions options, uint64_t serial)
    : _name(std::move(name)), _version(std::move(version)), _options(std::move(options)), _serial(serial) {}

// A limit of zero or less falls back to kMaxPlayersPerRoom; a positive one is used as it stands.
bool Room::IsFull() const {
  const size_t limit =
      _options.maxPlayers > 0 ? static_cast<size_t>(_options.maxPlayers) : kMaxPlayersPerRoom;
  return _players.size() >= limit;
}

bool Room::MatchesRandom(const Properties& expected, int32_t maxPlayers) const {
  if (!_options.open || !_options.visible || IsFull()) return false;
  if (maxPlayers != 0 && maxPlayers != _options.maxPlayers) return false;
  for (const auto& [key, value] : expected) {
    // A key outside lobbyKeys fails the match even if the room has that property with an equal
    // value.
    bool visible = false;
    for (const auto& k : _options.lobbyKeys) visible = visible || k == key;
    if (!visible) return false;
    auto it = _options.properties.find(key);
    if (it == _options.properties.end() || !(it->second == value)) return false;
  }
  return true;
}

std::vector<msg::PlayerEntry> Room::PlayerList() const {
  std::vector<msg::PlayerEntry> players;
  players.reserve(_players.size());
  for (const auto& [actor, player] : _players) players.push_back({actor, player.nickname, player.properties});
  return players;
}

// Fullness and openness are not tested here, so the caller has to do it. Actor numbers only count
// up, so a player who rejoins gets a new one and does not regain the objects of the old one.
void Room::Join(Session& session) {
  const int32_t actor = _nextActor++;
  session.room = this;
  session.actor = actor;
  // Inserted before the reply is built, so PlayerList includes the joiner itself.
  _players[actor] = Player{&session, session.nickname, {}};
  if (_master == 0) _master = actor;
  GrantBlock(actor);
  // 0 tells the client that it got no view ids, since real blocks start at 1 or higher.
  const int32_t blockStart = _grants[actor].blocks.empty() ? 0 : _grants[actor].blocks.front().first;

  SendToOthers(actor, kReliableChannel, msg::PlayerJoined{actor, session.nickname, {}});
  session.Send(kReliableChannel,
               msg::JoinedRoom{_name, actor, _master, _options.maxPlayers, _options.open, _options.visible,
                               _options.properties, PlayerList(), blockStart});
  for (const auto& [seq, o] : _objects) {
    session.Send(kReliableChannel, msg::Instantiated{o.viewId, o.templateName, o.position, o.rotation, o.data,
                                                     o.creator, o.owner});
    // The last state travels on the reliable channel so it cannot overtake its object; sender 0 marks it as
    // the server's copy (its writer may have left).
    if (o.hasState) session.Send(kReliableChannel, msg::State{o.viewId, o.state, 0, o.stateSeq});
  }
}

// Objects of the leaver stay in the room; Controls hands them to the master because their owner is
// gone. The actor is erased before anything is sent, so the leaver is not among the receivers.
void Room::Leave(Session& session) {
  const int32_t actor = session.actor;
  _players.erase(actor);
  _grants.erase(actor);
  session.room = nullptr;
  session.actor = 0;
  const bool masterLeft = actor == _master;
  // The lowest remaining actor takes over: if 1 leaves a room of 1, 2 and 5, the master becomes 2.
  // An empty room goes back to 0, which makes the next joiner master.
  if (masterLeft) _master = _players.empty() ? 0 : _players.begin()->first;
  SendToAll(kReliableChannel, msg::PlayerLeft{actor, _master});
  if (masterLeft && _master != 0) SendToAll(kReliableChannel, msg::MasterSwitched{_master});
}

bool Room::Handle(Session& s, msg::SetRoomProperties& m, std::string*) {
  if (s.actor != _master) {
    Refuse(s, m.kOp, 0, "only the master client writes room properties");
    return true;
  }
  // The limits apply to the merged set, so the merge is done on a copy and a refusal leaves the
  // stored properties as they were. Only the changed keys are relayed.
  Properties merged = _options.properties;
  for (const auto& [k, v] : m.properties) merged[k] = v;
  if (merged.size() > kMaxRoomProperties || EncodedBytes(merged) > kMaxRoomPropertyBytes) {
    Refuse(s, m.kOp, 0, "room properties too large");
    return true;
  }
  _options.properties = std::move(merged);
  SendToOthers(s.actor, kReliableChannel, msg::RoomPropertiesChanged{std::move(m.properties), s.actor});
  return true;
}

bool Room::Handle(Session& s, msg::SetPlayerProperties& m, std::string*) {
  auto it = _players.find(m.actor);
  if (it == _players.end()) {
    Refuse(s, m.kOp, m.actor, "no such player in the room");
    return true;
  }
  // A player may write its own properties, and the master may write anyone's.
  if (m.actor != s.actor && s.actor != _master) {
    Refuse(s, m.kOp, m.actor, "only the master client writes another player's properties");
    return true;
  }
  Properties merged = it->second.properties;
  for (const auto& [k, v] : m.properties) merged[k] = v;
  if (merged.size() > kMaxPlayerProperties || EncodedBytes(merged) > kMaxPlayerPropertyBytes) {
    Refuse(s, m.kOp, m.actor, "player properties too large");
    return true;
  }
  it->second.properties = std::move(merged);
  SendToOthers(s.actor, kReliableChannel,
               msg::PlayerPropertiesChanged{m.actor, std::move(m.properties), s.actor});
  return true;
}

bool Room::Handle(Session& s, msg::RaiseEvent& m, std::string*) {
  // Encoded once for all receivers; this moves the content out of m.
  const std::string event = MessageCodec::Encode(msg::Event{m.code, std::move(m.content), s.actor});
  auto sendTo = [&](int32_t actor) {
    auto it = _players.find(actor);
    // A target that has already left is skipped without telling the sender.
    if (it != _players.end()) it->second.session->SendEncoded(kReliableChannel, event);
  };
  switch (m.receivers) {
    case ReceiverGroup::Others:
      SendEncodedToOthers(s.actor, kReliableChannel, event);
      break;
    case ReceiverGroup::Actor:
      sendTo(m.targetActor);
      break;
    case ReceiverGroup::Master:
      sendTo(_master);
      break;
    case ReceiverGroup::All:
      // Actor numbers start at 1, so excluding 0 reaches everyone, the sender included.
      SendEncodedToOthers(0, kReliableChannel, event);
      break;
  }
  return true;
}

bool Room::Handle(Session& s, msg::Instantiate& m, std::string* fault) {
  msg::Instantiated created{
      m.viewId, std::move(m.templateName), m.position, m.rotation, std::move(m.data), s.actor, s.actor};
  // Encoded before the template name and data are moved into the stored object below.
  const std::string relay = MessageCodec::Encode(created);
  if (relay.size() > kMaxInstantiationBytes) return Fault(fault, "instantiation too large");
  // This uses up the id even when the object limit refuses the request next, so a retry needs a
  // higher id.
  if (!TakeViewId(s.actor, m.viewId)) return Fault(fault, "view id not allotted to this actor");
  if (_objects.size() >= kMaxObjectsPerRoom) {
    Refuse(s, m.kOp, m.viewId, "too many objects in the room");
    return true;
  }
  // Keyed by creation order, not view id, because ids ascend only within one actor: the holder of
  // block [1,101) may create id 5 after another actor created 101. Join replays objects in this
  // order.
  const uint64_t seq = _nextObjectSeq++;
  NetObject& object = _objects[seq];
  _objectIndex[m.viewId] = &object;  // map nodes stay put until erased
  object.viewId = m.viewId;
  object.seq = seq;
  object.templateName = std::move(created.templateName);
  object.position = m.position;
  object.rotation = m.rotation;
  object.data = std::move(created.data);
  object.creator = s.actor;
  object.owner = s.actor;
  SendEncodedToOthers(s.actor, kReliableChannel, relay);
  // Tops up early so the client need not run dry while the new block is on its way. With blocks of
  // 100, taking id 51 of [1,101) leaves 49, which is below 50 and triggers the grant.
  if (_grants[s.actor].Remaining() < kViewIdBlockSize / 2 && GrantBlock(s.actor)) {
    s.Send(kReliableChannel, msg::ViewIdBlock{_grants[s.actor].blocks.back().first});
  }
  return true;
}

bool Room::Handle(Session& s, msg::Destroy& m, std::string*) {
  NetObject* o = FindObject(m.viewId);
  if (!o) return true;  // already destroyed: a second destroy is ignored
  if (!Controls(s.actor, *o)) {
    Refuse(s, m.kOp, m.viewId, "only the controlling client destroys an object");
    return true;
  }
  // The object is gone after this line, so the index is cleaned up through m.viewId. A leftover
  // entry in _dirtyViews is harmless, as Tick looks ids up again and skips missing ones.
  _objects.erase(o->seq);
  _objectIndex.erase(m.viewId);
  SendToOthers(s.actor, kReliableChannel, msg::Destroyed{m.viewId, s.actor});
  return true;
}

bool Room::Handle(Session& s, msg::TransferOwnership& m, std::string*) {
  NetObject* o = FindObject(m.viewId);
  if (!o || !Controls(s.actor, *o) || !_players.count(m.newOwner)) {
    Refuse(s, m.kOp, m.viewId,
           !o                            ? "no such object"
           : !_players.count(m.newOwner) ? "new owner is not in the room"
                                         : "only the controlling client transfers",
           o ? Value(o->owner) : Value());  // lets the caller undo what it applied at once
    return true;
  }
  const int32_t previous = o->owner;
  // A state already waiting for the tick still goes out, and the new owner receives it because the
  // exclusion in Tick follows stateWriter, not owner.
  o->owner = m.newOwner;
  SendToAll(kReliableChannel, msg::OwnershipTransferred{m.viewId, m.newOwner, previous, s.actor});
  return true;
}

bool Room::Handle(Session& s, msg::SendState& m, std::string* fault) {
  NetObject* o = FindObject(m.viewId);
  // A pass for a view that just changed hands or was destroyed is normal in flight: drop it quietly.
  if (!o || !Controls(s.actor, *o)) return true;
  // The number is stored only after the size check, and it keeps counting when the owner changes.
  msg::State pass{o->viewId, std::move(m.state), s.actor, o->stateSeq + 1};
  std::string relay = MessageCodec::Encode(pass);
  if (relay.size() > kMaxStateBytes) return Fault(fault, "state too large");
  // Only the latest pass of a tick leaves: a superseded state is never sent.
  o->state = std::move(pass.state);
  o->hasState = true;
  o->stateSeq = pass.seq;
  o->stateWriter = s.actor;
  o->encodedState = std::move(relay);
  // An already dirty view is in _dirtyViews, so it is not added twice; the newer pass has simply
  // replaced the older one.
  if (o->dirty) {
    ++s.Counters().statesSuperseded;
  } else {
    o->dirty = true;
    _dirtyViews.push_back(o->viewId);
  }
  return true;
}

void Room::Tick() {
  _tickViews.clear();
  for (int32_t viewId : _dirtyViews) {
    NetObject* o = FindObject(viewId);
    // Clearing the flag here lets the next SendState queue the view again.
    if (!o || !o->dirty) continue;
    o->dirty = false;
    _tickViews.push_back(o);
  }
  _dirtyViews.clear();
  for (auto& [actor, player] : _players) {
    Session& session = *player.session;
    for (const NetObject* o : _tickViews) {
      if (o->stateWriter != actor) session.SendEncoded(kStateChannel, o->encodedState);
    }
    // Runs for every player even when no view changed, so that reliable traffic does not wait for
    // a state.
    session.Flush();
  }
}

// The owner has sole control while it is in the room; the master steps in only once the owner has
// left.
bool Room::Controls(int32_t actor, const NetObject& object) const {
  if (object.owner == actor) return true;
  return !_players.count(object.owner) && actor == _master;
}

Room::NetObject* Room::FindObject(int32_t viewId) {
  auto it = _objectIndex.find(viewId);
  return it == _objectIndex.end() ? nullptr : it->second;
}

bool Room::GrantBlock(int32_t actor) {
  // Subtracting from the maximum keeps the test itself from overflowing, which adding to
  // _nextViewId could do.
  if (_nextViewId > std::numeric_limits<int32_t>::max() - kViewIdBlockSize) {
    engine::log::Warning("Room: view ids of room {} are used up", _name);
    return false;
  }
  ViewIdGrant& grant = _grants[actor];
  grant.blocks.emplace_back(_nextViewId, _nextViewId + kViewIdBlockSize);
  // Only the first block sets next; later blocks must not move it, or the unused ids of earlier
  // ones would be lost.
  if (grant.next == 0) grant.next = _nextViewId;
  _nextViewId += kViewIdBlockSize;
  return true;
}

// Ids must be taken in ascending order and lie inside a granted block, so none can be used twice,
// even after its object is destroyed. With blocks [1,101) and [201,301), taking 205 moves next to
// 206, drops the first block and gives up every skipped id; 150 would fail as it lies in no block.
bool Room::TakeViewId(int32_t actor, int32_t viewId) {
  auto it = _grants.find(actor);
  if (it == _grants.end() || viewId < it->second.next) return false;
  ViewIdGrant& grant = it->second;
  for (const auto& [first, end] : grant.blocks) {
    if (viewId < first || viewId >= end) continue;
    // Dropping blocks may remove the one being visited, so the loop must return right after it.
    grant.next = viewId + 1;
    while (!grant.blocks.empty() && grant.blocks.front().second <= grant.next) grant.blocks.pop_front();
    return true;
  }
  return false;
}

// The subject depends on the operation: an actor number, a view id, or 0 for room properties.
void Room::Refuse(Session& s, Op op, int32_t subject, const std::string& why, Value current) {
  engine::log::Warning("Room: refused op {} from actor {} in room {}: {}", static_cast<int>(op), s.actor,
                       _name, why);
  s.Send(kReliableChannel, msg::Refused{op, subject, why, std::move(current)});
}

void Room::SendEncodedToOthers(int32_t except, uint8_t channel, const std::string& encoded) {
  for (auto& [actor, player] : _players) {
    if (actor != except) player.session->SendEncoded(channel, encoded);
  }
}

}  // namespace realtime
