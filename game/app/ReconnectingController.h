#pragma once
// ReconnectingController: the scene "Reconnect" reruns the backend part of the start-up sequence, then
// returns to the main menu.

#include "game/app/LoadSequence.h"

namespace game {

class ReconnectingController : public LoadSequence {
 protected:
  void FillActions(LoadActionList& actions) override;
  std::string DoneMessage() const override { return "ReconnectingController: done"; }
};

}  // namespace game
