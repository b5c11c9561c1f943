#pragma once
// NetworkTypes: the records the realtime service hands to the game besides players: networked objects,
// ownership changes, room options and receiver groups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/base/NetValue.h"
#include "game/base/NetworkPlayer.h"

namespace game {

// Who receives a raised event.
enum class NetworkReceivers {
  Others,        // everyone in the room except the sender
  Actor,         // exactly one player (the sender too when it names itself)
  MasterClient,  // the master client only
  All,           // everyone, the sender included
};

// A networked object: its view id, template, pose when created, creator (never changes) and owner.
struct NetworkViewInfo {
  int32_t ViewId = 0;
  std::string TemplateName;
  NetVector3 Position;
  NetRotation Rotation;
  int32_t CreatorActor = 0;
  int32_t OwnerActor = 0;
};

// What the service reports about a networked object created by someone.
struct NetworkInstantiateInfo {
  NetworkViewInfo View;
  int32_t SenderActor = 0;
};

// A view changed hands. The previous owner may have left the room already (then it is absent).
struct NetworkOwnershipChange {
  NetworkViewInfo View;
  std::optional<NetworkPlayer> NewOwner;
  std::optional<NetworkPlayer> PreviousOwner;
};

struct NetworkRoomOptions {
  int32_t MaxPlayers = 0;  // 0: no limit
  bool IsVisible = true;
  bool IsOpen = true;
  bool CleanupCacheOnLeave = false;  // whether a leaving player's objects go with it
  NetProperties CustomRoomProperties;
  std::vector<std::string> CustomRoomPropertiesForLobby;
};

}  // namespace game
