/*
 * Picks a room size by mode number; a size left at its default gives 0, not 6.
 */
#include "game/cloud/NetworkConfig.h"

namespace game {

std::uint8_t NetworkConfig::GetMaxPlayer(int mode) const {
  if (mode == 1) return MaxPlayersModeB;
  if (mode == 0) return MaxPlayersModeA;
  return 6;
}

}  // namespace game
