#pragma once
// LobbyModel: the chosen game mode for the next match. Its behaviour arrives with its feature.

namespace game {

class LobbyModel {};

}  // namespace game
