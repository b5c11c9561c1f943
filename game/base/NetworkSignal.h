#pragma once
// NetworkSignal: players joining and leaving the room.

#include "game/base/NetworkPlayer.h"

namespace game {

struct NetworkSignal {
  struct OnNetworkPlayerConnected {
    NetworkPlayer Player;
  };
  struct OnNetworkPlayerDisconnected {
    NetworkPlayer Player;
  };
};

}  // namespace game
