#pragma once
// Room: the players, properties and networked objects of one room, and the rules of every in-room operation.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "realtime/protocol/MessageCodec.h"
#include "realtime/server/Session.h"

namespace realtime {

struct RoomOptions {
  int32_t maxPlayers = 0;  // 0: no limit beyond kMaxPlayersPerRoom
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<std::string> lobbyKeys;  // the only keys random matchmaking filters on
  int32_t tickRate = 25;               // service ticks per second, kMinTickRate to kMaxTickRate
};

class Room {
 public:
  Room(std::string name, std::string version, RoomOptions options, uint64_t serial);

  const std::string& Name() const { return _name; }
  const std::string& Version() const { return _version; }
  uint64_t Serial() const { return _serial; }
  bool Empty() const { return _players.empty(); }
  size_t PlayerCount() const { return _players.size(); }
  int32_t Master() const { return _master; }
  int32_t TickRate() const { return _options.tickRate; }

  bool IsFull() const;
  bool IsOpen() const { return _options.open; }
  // Open, visible, not full, the exact room size (0 takes any) and every expected property equal in kind and
  // value to a lobby-visible room property.
  bool MatchesRandom(const Properties& expected, int32_t maxPlayers) const;

  // Adds the session as a new actor and sends it the join reply, then every live object with its last state.
  void Join(Session& session);
  // Removes the session's actor; the others learn the new master before the departure.
  void Leave(Session& session);

  // The in-room operations. Each returns false with a reason when the message is forged (its shape was
  // checked when it was read); the caller then closes that connection. Permission refusals return true
  // after telling the sender.
  bool Handle(Session& s, msg::SetRoomProperties& m, std::string* fault);
  bool Handle(Session& s, msg::SetPlayerProperties& m, std::string* fault);
  bool Handle(Session& s, msg::RaiseEvent& m, std::string* fault);
  bool Handle(Session& s, msg::Instantiate& m, std::string* fault);
  bool Handle(Session& s, msg::Destroy& m, std::string* fault);
  bool Handle(Session& s, msg::TransferOwnership& m, std::string* fault);
  bool Handle(Session& s, msg::SendState& m, std::string* fault);

  // The service tick: each player gets, in one flush, its reliable traffic in order and one snapshot of the
  // latest state of every view that changed since the last tick (its own views left out).
  void Tick();

 private:
  struct Player {
    Session* session = nullptr;
    std::string nickname;
    Properties properties;
  };
  struct NetObject {
    int32_t viewId = 0;
    uint64_t seq = 0;  // its key in creation order
    std::string templateName;
    Vector3 position;
    Rotation rotation;
    Value data;
    int32_t creator = 0;
    int32_t owner = 0;
    bool hasState = false;
    Value state;
    int32_t stateSeq = 0;      // counts this view's accepted states
    int32_t stateWriter = 0;   // the actor whose pass the state is
    bool dirty = false;        // changed since the last tick
    std::string encodedState;  // the State message of the latest pass, encoded once for every receiver
  };
  struct ViewIdGrant {
    std::deque<std::pair<int32_t, int32_t>> blocks;  // [first, end) in ascending order
    int32_t next = 0;                                // ids below this are used or skipped
    int32_t Remaining() const;
  };

  bool Controls(int32_t actor, const NetObject& object) const;
  NetObject* FindObject(int32_t viewId);
  bool GrantBlock(int32_t actor);
  bool TakeViewId(int32_t actor, int32_t viewId);
  // Tells the sender nothing happened; `current` carries the server's view where the sender may have guessed.
  void Refuse(Session& s, Op op, int32_t subject, const std::string& why, Value current = Value());
  template <DeclaredMessage T>
  void SendToOthers(int32_t except, uint8_t channel, const T& message) {
    SendEncodedToOthers(except, channel, MessageCodec::Encode(message));
  }
  template <DeclaredMessage T>
  void SendToAll(uint8_t channel, const T& message) {
    SendEncodedToOthers(0, channel, MessageCodec::Encode(message));  // actor 0 is never in a room
  }
  void SendEncodedToOthers(int32_t except, uint8_t channel, const std::string& encoded);
  std::vector<msg::PlayerEntry> PlayerList() const;

  std::string _name;
  std::string _version;
  RoomOptions _options;
  uint64_t _serial;
  std::map<int32_t, Player> _players;  // by actor number: begin() is the lowest
  int32_t _nextActor = 1;
  int32_t _master = 0;
  int32_t _nextViewId = 1;  // 0 is never issued
  std::unordered_map<int32_t, ViewIdGrant> _grants;
  std::map<uint64_t, NetObject> _objects;                // in creation order
  std::unordered_map<int32_t, NetObject*> _objectIndex;  // into _objects
  uint64_t _nextObjectSeq = 0;
  std::vector<int32_t> _dirtyViews;          // views whose state changed since the last tick
  std::vector<const NetObject*> _tickViews;  // scratch for Tick, kept to spare an allocation per tick
};

}  // namespace realtime
