#pragma once
// LobbyModel: the chosen game mode for the next match; it keeps the last choice between matches.

#include "game/base/GameMode.h"

namespace game {

class LobbyModel {
 public:
  game::GameMode GameMode = game::GameMode::ModeA;
};

}  // namespace game
