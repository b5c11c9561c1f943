#pragma once
// NetworkPlayer: the realtime service's view of one player in the room.

#include <string>

namespace game {

struct NetworkPlayer {
  int ActorNumber = 0;
  std::string NickName;
  bool IsLocal = false;
};

}  // namespace game
