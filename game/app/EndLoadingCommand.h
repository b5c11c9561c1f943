#pragma once
// EndLoadingCommand: the start-up or reconnect sequence has finished; ask for the menu.

#include "game/base/MachineState.h"

namespace game {

class EndLoadingCommand {
 public:
  void Construct(MachineState& machineState) { _machineState = &machineState; }
  void Execute() { _machineState->Transition(StateTransitions::GoMenu); }

 private:
  MachineState* _machineState = nullptr;
};

}  // namespace game
