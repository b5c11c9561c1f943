#pragma once
// ChangeMusicVolume: the slider that sets the "Music" volume.

#include "game/ui/ChangeVolume.h"

namespace game {

class ChangeMusicVolume : public ChangeVolume {
 protected:
  const char* Category() const override { return "Music"; }
};

}  // namespace game
