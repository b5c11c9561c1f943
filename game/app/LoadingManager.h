#pragma once
// LoadingManager: the first scene's start-up sequence: nine load actions run one after another, from the
// audio and the texts to the main menu.

#include "game/app/LoadSequence.h"

namespace game {

class LoadingManager : public LoadSequence {
 protected:
  void FillActions(LoadActionList& actions) override;
  std::string DoneMessage() const override { return "LoadingManager: done"; }
};

}  // namespace game
