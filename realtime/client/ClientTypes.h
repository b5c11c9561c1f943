#pragma once
// ClientTypes: the plain records the realtime client hands to the game (causes, players, views, room
// options).

#include <cstdint>
#include <string>
#include <vector>

#include "realtime/protocol/Value.h"

namespace realtime {

enum class DisconnectCause {
  None,
  ClientRequest,   // Disconnect() was called
  ConnectionLost,  // keep-alives went unanswered
  ConnectFailed,   // the server could not be reached
  MaxCcuReached,   // the server's concurrent-user limit refused us
  ServerShutdown,
  ProtocolError,    // one side sent something the other could not accept
  VersionMismatch,  // the server speaks another protocol version
};

const char* DisconnectCauseName(DisconnectCause cause);

// A player of the current room; `isLocal` marks the client's own.
struct PlayerInfo {
  int32_t actor = 0;
  std::string nickname;
  Properties properties;
  bool isLocal = false;
};

// A networked object: the creator never changes, the owner can.
struct ViewInfo {
  int32_t viewId = 0;
  std::string templateName;
  Vector3 position;
  Rotation rotation;
  Value data;
  int32_t creator = 0;
  int32_t owner = 0;
};

struct RoomCreateOptions {
  int32_t maxPlayers = 0;  // 0: no limit
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<std::string> lobbyKeys;  // the properties random joins may filter on
};

}  // namespace realtime
