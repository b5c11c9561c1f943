#pragma once
// GameMode: the kind of match the player asked for; it travels from the menu into the match.

#include <cstdint>

namespace game {

enum class GameMode : std::int32_t { ModeA = 0, ModeB = 1 };

}  // namespace game
