#pragma once
// Protocol: operation codes, channels, receiver groups, reasons and limits shared by the realtime client and
// server.

#include <cstddef>
#include <cstdint>

namespace realtime {

// Bumped whenever the message layouts change; a client with another number is refused.
inline constexpr int32_t kProtocolVersion = 2;

inline constexpr uint8_t kReliableChannel = 0;  // operations, events, properties, objects: reliable, ordered
inline constexpr uint8_t kStateChannel = 1;     // state-sync passes: unreliable (sequenced from the client,
                                                // unsequenced with per-view numbers from the server)
inline constexpr size_t kChannelCount = 2;

// Operation codes; each message's fields are declared once, in Messages.h.
enum class Op : uint8_t {
  // client -> server
  Hello = 1,
  SetNickname = 2,
  JoinRandom = 3,
  CreateRoom = 4,
  JoinRoom = 5,
  LeaveRoom = 6,
  SetRoomProperties = 7,
  SetPlayerProperties = 8,
  RaiseEvent = 9,
  Instantiate = 10,
  Destroy = 11,
  TransferOwnership = 12,
  SendState = 13,

  // server -> client
  Welcome = 64,
  JoinedRoom = 65,
  JoinFailed = 66,
  LeftRoom = 67,
  PlayerJoined = 68,
  PlayerLeft = 69,
  MasterSwitched = 70,
  RoomPropertiesChanged = 71,
  PlayerPropertiesChanged = 72,
  Event = 73,
  Instantiated = 74,
  Destroyed = 75,
  OwnershipTransferred = 76,
  State = 77,
  ViewIdBlock = 78,
  Refused = 79,
};

enum class ReceiverGroup : uint8_t { Others = 0, Actor = 1, Master = 2, All = 3 };

enum class JoinKind : uint8_t { Random = 0, ByName = 1, Create = 2 };

// Codes of a failed join or create.
enum class JoinError : int32_t {
  NoMatchFound = 1,
  RoomNotFound = 2,
  RoomFull = 3,
  RoomClosed = 4,
  NameTaken = 5,
  InvalidOptions = 6,
  AlreadyInRoom = 7,
  ServerFull = 8,
};

// Carried in the ENet disconnect data when the server ends a connection.
enum class DisconnectReason : uint32_t {
  None = 0,
  MaxCcuReached = 1,
  ProtocolError = 2,
  ServerShutdown = 3,
  HelloTimeout = 4,
  VersionMismatch = 5,
  TooSlow = 6,  // the peer let too much undelivered data pile up
};

// Limits that bound what one message or one peer can make either side hold.
inline constexpr size_t kMaxPacketBytes = 64 * 1024;      // one ENet packet from a client
inline constexpr size_t kMaxStatePacketBytes = 4 * 1024;  // one state-channel packet from a client
inline constexpr size_t kMaxMessagesPerPacket = 512;
inline constexpr size_t kMaxArrayLength = 4096;
inline constexpr size_t kMaxMapLength = 1024;
inline constexpr size_t kMaxStringBytes = 16 * 1024;
inline constexpr size_t kMaxDepth = 16;
inline constexpr size_t kMaxNameBytes =
    128;  // nickname, version text, room name, template name, property key
inline constexpr size_t kMaxRoomProperties = 256;
inline constexpr size_t kMaxPlayerProperties = 128;
inline constexpr size_t kMaxObjectsPerRoom = 4096;
inline constexpr size_t kMaxStateBytes = 2 * 1024;            // one encoded state of one view
inline constexpr size_t kMaxInstantiationBytes = 2 * 1024;    // one encoded instantiation
inline constexpr size_t kMaxRoomPropertyBytes = 64 * 1024;    // all room properties, encoded
inline constexpr size_t kMaxPlayerPropertyBytes = 16 * 1024;  // all properties of one player, encoded
inline constexpr size_t kMaxPendingBytesPerPeer =
    4 * 1024 * 1024;  // undelivered data before a peer is dropped
inline constexpr int32_t kMaxPlayersPerRoom = 255;

// Service ticks per second: what is due for a room's players leaves once per tick.
inline constexpr int32_t kMinTickRate = 20;
inline constexpr int32_t kMaxTickRate = 60;

// True when per-view sequence number `a` comes after `b`, across the wrap.
inline constexpr bool SeqNewer(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) > 0;
}

// View ids are handed to each actor in blocks, so a client can name a new object without a round trip.
inline constexpr int32_t kViewIdBlockSize = 512;

}  // namespace realtime
