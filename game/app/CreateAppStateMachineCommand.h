#pragma once
// CreateAppStateMachineCommand: adds the five states and nine transitions and enters InitState.

#include "game/base/MachineState.h"

namespace game {

class CreateAppStateMachineCommand {
 public:
  void Construct(MachineState& machineState) { _machineState = &machineState; }
  void Execute();

 private:
  MachineState* _machineState = nullptr;
};

}  // namespace game
