#pragma once
// ChangeSFXVolume: the slider that sets the "SFX" volume.

#include "game/ui/ChangeVolume.h"

namespace game {

class ChangeSFXVolume : public ChangeVolume {
 protected:
  const char* Category() const override { return "SFX"; }
};

}  // namespace game
