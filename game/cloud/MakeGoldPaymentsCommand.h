#pragma once
// MakeGoldPaymentsCommand: pays gold through the backend, or reports the shortfall (see PaymentsCommand).

#include "game/cloud/PaymentsCommand.h"

namespace game {

class MakeGoldPaymentsCommand : public PaymentsCommand {
 public:
  void Execute(const CloudSignal::MakeGoldPaymentsSignal& signal);
};

}  // namespace game
