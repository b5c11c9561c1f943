#pragma once
// Messages: the one declaration of every realtime message. A message travels as a MessagePack array
// [op, field...] with the fields below in declared order; Fields() is the single visitor through which the
// codec writes, reads and checks them, on the server, in the client and in the tests alike.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "realtime/protocol/FieldRules.h"
#include "realtime/protocol/Protocol.h"
#include "realtime/protocol/Value.h"

namespace realtime::msg {

inline constexpr Op kAnyOp = static_cast<Op>(UINT8_MAX);

// --- client -> server

struct Hello {
  static constexpr Op kOp = Op::Hello;
  static constexpr const char* kName = "Hello";
  int32_t protocolVersion = 0;
  std::string versionText;  // players of different version texts never meet
  std::string nickname;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("protocolVersion", s.protocolVersion);
    v("versionText", s.versionText, TextRule::Name);
    v("nickname", s.nickname, TextRule::NameOrEmpty);
  }
};

struct SetNickname {
  static constexpr Op kOp = Op::SetNickname;
  static constexpr const char* kName = "SetNickname";
  std::string nickname;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("nickname", s.nickname, TextRule::NameOrEmpty);
  }
};

struct JoinRandom {
  static constexpr Op kOp = Op::JoinRandom;
  static constexpr const char* kName = "JoinRandom";
  Properties expected;     // each must equal a lobby-visible room property, kind included
  int32_t maxPlayers = 0;  // the exact room size; 0 takes any
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("expected", s.expected);
    v("maxPlayers", s.maxPlayers);
  }
};

struct CreateRoom {
  static constexpr Op kOp = Op::CreateRoom;
  static constexpr const char* kName = "CreateRoom";
  std::string name;  // empty (nil on the wire): the server names the room
  int32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<std::string> lobbyKeys;  // the properties random joins may filter on
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("name", s.name, TextRule::OptionalName);
    v("maxPlayers", s.maxPlayers);
    v("open", s.open);
    v("visible", s.visible);
    v("properties", s.properties);
    v("lobbyKeys", s.lobbyKeys, TextRule::Name, kMaxRoomProperties);
  }
};

struct JoinRoom {
  static constexpr Op kOp = Op::JoinRoom;
  static constexpr const char* kName = "JoinRoom";
  std::string name;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("name", s.name, TextRule::Name);
  }
};

struct LeaveRoom {
  static constexpr Op kOp = Op::LeaveRoom;
  static constexpr const char* kName = "LeaveRoom";
  template <typename S, typename V>
  static void Fields(S&, V&) {}
};

struct SetRoomProperties {
  static constexpr Op kOp = Op::SetRoomProperties;
  static constexpr const char* kName = "SetRoomProperties";
  Properties properties;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("properties", s.properties);
  }
};

struct SetPlayerProperties {
  static constexpr Op kOp = Op::SetPlayerProperties;
  static constexpr const char* kName = "SetPlayerProperties";
  int32_t actor = 0;
  Properties properties;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("properties", s.properties);
  }
};

struct RaiseEvent {
  static constexpr Op kOp = Op::RaiseEvent;
  static constexpr const char* kName = "RaiseEvent";
  uint8_t code = 0;
  Value content;
  ReceiverGroup receivers = ReceiverGroup::Others;
  int32_t targetActor = 0;  // read for ReceiverGroup::Actor only
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("code", s.code);
    v("content", s.content);
    v("receivers", s.receivers, ReceiverGroup::All);
    v("targetActor", s.targetActor);
  }
};

struct Instantiate {
  static constexpr Op kOp = Op::Instantiate;
  static constexpr const char* kName = "Instantiate";
  int32_t viewId = 0;  // from the blocks the server granted this actor
  std::string templateName;
  Vector3 position;
  Rotation rotation;
  Value data;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
    v("templateName", s.templateName, TextRule::Name);
    v("position", s.position);
    v("rotation", s.rotation);
    v("data", s.data);
  }
};

struct Destroy {
  static constexpr Op kOp = Op::Destroy;
  static constexpr const char* kName = "Destroy";
  int32_t viewId = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
  }
};

struct TransferOwnership {
  static constexpr Op kOp = Op::TransferOwnership;
  static constexpr const char* kName = "TransferOwnership";
  int32_t viewId = 0;
  int32_t newOwner = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
    v("newOwner", s.newOwner);
  }
};

struct SendState {
  static constexpr Op kOp = Op::SendState;
  static constexpr const char* kName = "SendState";
  int32_t viewId = 0;
  Value state;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
    v("state", s.state);
  }
};

// --- server -> client

struct Welcome {  // connected and ready for matchmaking
  static constexpr Op kOp = Op::Welcome;
  static constexpr const char* kName = "Welcome";
  template <typename S, typename V>
  static void Fields(S&, V&) {}
};

// One player of a join reply.
struct PlayerEntry {
  int32_t actor = 0;
  std::string nickname;
  Properties properties;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("nickname", s.nickname, TextRule::NameOrEmpty);
    v("properties", s.properties);
  }
};

struct JoinedRoom {  // the join reply; the room's live objects follow it
  static constexpr Op kOp = Op::JoinedRoom;
  static constexpr const char* kName = "JoinedRoom";
  std::string name;
  int32_t actor = 0;
  int32_t master = 0;
  int32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  Properties roomProperties;
  std::vector<PlayerEntry> players;  // by actor number, the joiner included
  int32_t blockStart = 0;            // the joiner's first block of view ids
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("name", s.name, TextRule::Name);
    v("actor", s.actor);
    v("master", s.master);
    v("maxPlayers", s.maxPlayers);
    v("open", s.open);
    v("visible", s.visible);
    v("roomProperties", s.roomProperties);
    v("players", s.players, static_cast<size_t>(kMaxPlayersPerRoom));
    v("blockStart", s.blockStart);
  }
};

struct JoinFailed {
  static constexpr Op kOp = Op::JoinFailed;
  static constexpr const char* kName = "JoinFailed";
  JoinKind kind = JoinKind::Random;
  int32_t code = 0;  // a JoinError
  std::string message;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("kind", s.kind, JoinKind::Create);
    v("code", s.code);
    v("message", s.message, TextRule::Text);
  }
};

struct LeftRoom {
  static constexpr Op kOp = Op::LeftRoom;
  static constexpr const char* kName = "LeftRoom";
  template <typename S, typename V>
  static void Fields(S&, V&) {}
};

struct PlayerJoined {
  static constexpr Op kOp = Op::PlayerJoined;
  static constexpr const char* kName = "PlayerJoined";
  int32_t actor = 0;
  std::string nickname;
  Properties properties;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("nickname", s.nickname, TextRule::NameOrEmpty);
    v("properties", s.properties);
  }
};

struct PlayerLeft {
  static constexpr Op kOp = Op::PlayerLeft;
  static constexpr const char* kName = "PlayerLeft";
  int32_t actor = 0;
  int32_t master = 0;  // already in effect while the departure is handled
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("master", s.master);
  }
};

struct MasterSwitched {
  static constexpr Op kOp = Op::MasterSwitched;
  static constexpr const char* kName = "MasterSwitched";
  int32_t master = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("master", s.master);
  }
};

struct RoomPropertiesChanged {
  static constexpr Op kOp = Op::RoomPropertiesChanged;
  static constexpr const char* kName = "RoomPropertiesChanged";
  Properties properties;
  int32_t sender = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("properties", s.properties);
    v("sender", s.sender);
  }
};

struct PlayerPropertiesChanged {
  static constexpr Op kOp = Op::PlayerPropertiesChanged;
  static constexpr const char* kName = "PlayerPropertiesChanged";
  int32_t actor = 0;
  Properties properties;
  int32_t sender = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("properties", s.properties);
    v("sender", s.sender);
  }
};

struct Event {
  static constexpr Op kOp = Op::Event;
  static constexpr const char* kName = "Event";
  uint8_t code = 0;
  Value content;
  int32_t sender = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("code", s.code);
    v("content", s.content);
    v("sender", s.sender);
  }
};

struct Instantiated {
  static constexpr Op kOp = Op::Instantiated;
  static constexpr const char* kName = "Instantiated";
  int32_t viewId = 0;
  std::string templateName;
  Vector3 position;
  Rotation rotation;
  Value data;
  int32_t creator = 0;
  int32_t owner = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
    v("templateName", s.templateName, TextRule::Name);
    v("position", s.position);
    v("rotation", s.rotation);
    v("data", s.data);
    v("creator", s.creator);
    v("owner", s.owner);
  }
};

struct Destroyed {
  static constexpr Op kOp = Op::Destroyed;
  static constexpr const char* kName = "Destroyed";
  int32_t viewId = 0;
  int32_t sender = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
    v("sender", s.sender);
  }
};

struct OwnershipTransferred {
  static constexpr Op kOp = Op::OwnershipTransferred;
  static constexpr const char* kName = "OwnershipTransferred";
  int32_t viewId = 0;
  int32_t newOwner = 0;
  int32_t previousOwner = 0;
  int32_t sender = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
    v("newOwner", s.newOwner);
    v("previousOwner", s.previousOwner);
    v("sender", s.sender);
  }
};

struct State {
  static constexpr Op kOp = Op::State;
  static constexpr const char* kName = "State";
  int32_t viewId = 0;
  Value state;
  int32_t sender = 0;  // 0: the server's copy of the last state, handed to a newcomer
  // Counts this view's states (wrapping); states travel unsequenced, so the receiver keeps only newer ones.
  int32_t seq = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("viewId", s.viewId);
    v("state", s.state);
    v("sender", s.sender);
    v("seq", s.seq);
  }
};

struct ViewIdBlock {  // a further block of kViewIdBlockSize ids for this actor
  static constexpr Op kOp = Op::ViewIdBlock;
  static constexpr const char* kName = "ViewIdBlock";
  int32_t blockStart = 0;
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("blockStart", s.blockStart);
  }
};

struct Refused {  // a permission refusal: nothing happened
  static constexpr Op kOp = Op::Refused;
  static constexpr const char* kName = "Refused";
  Op operation = Op::Hello;
  int32_t subject = 0;  // the view id or actor concerned
  std::string message;
  Value current;  // the server's view where the sender may have guessed (a refused transfer's owner)
  template <typename S, typename V>
  static void Fields(S& s, V& v) {
    v("operation", s.operation, kAnyOp);
    v("subject", s.subject);
    v("message", s.message, TextRule::Text);
    v("current", s.current);
  }
};

// What each side may receive. A message whose operation is not in its receiver's list is malformed there.
using ClientMessage =
    std::variant<Hello, SetNickname, JoinRandom, CreateRoom, JoinRoom, LeaveRoom, SetRoomProperties,
                 SetPlayerProperties, RaiseEvent, Instantiate, Destroy, TransferOwnership, SendState>;
using ServerMessage =
    std::variant<Welcome, JoinedRoom, JoinFailed, LeftRoom, PlayerJoined, PlayerLeft, MasterSwitched,
                 RoomPropertiesChanged, PlayerPropertiesChanged, Event, Instantiated, Destroyed,
                 OwnershipTransferred, State, ViewIdBlock, Refused>;

}  // namespace realtime::msg
