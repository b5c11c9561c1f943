#pragma once
// RaisEventID: top-level event codes of team assignment.

#include <cstdint>

namespace game {

struct RaisEventID {
  static constexpr uint8_t SetTeam = 0;  // one byte: the assigned team, to that one player
};

}  // namespace game
