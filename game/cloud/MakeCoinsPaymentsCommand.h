#pragma once
// MakeCoinsPaymentsCommand: pays coins through the backend, or reports the shortfall (see PaymentsCommand).

#include "game/cloud/PaymentsCommand.h"

namespace game {

class MakeCoinsPaymentsCommand : public PaymentsCommand {
 public:
  void Execute(const CloudSignal::MakeCoinsPaymentsSignal& signal);
};

}  // namespace game
