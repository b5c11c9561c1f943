#pragma once
// NetworkPlayer: the realtime service's view of one player in the room.

#include <string>

#include "game/base/NetValue.h"

namespace game {

struct NetworkPlayer {
  int ActorNumber = 0;
  std::string NickName;
  bool IsLocal = false;
  NetProperties CustomProperties;  // as known when this copy was taken
};

}  // namespace game
