#pragma once
// CloudSignal: payments, the player-record upload and backend failures.

#include <cstdint>
#include <functional>

namespace game {

struct CloudSignal {
  struct MakeCoinsPaymentsSignal {
    int32_t Amount = 0;
    std::function<void()> OnComplete;
  };
  struct MakeGoldPaymentsSignal {
    int32_t Amount = 0;
    std::function<void()> OnComplete;
  };
  struct NeedMoreCoinsSignal {
    int32_t Amount = 0;  // the missing amount
  };
  struct NeedMoreGoldSignal {
    int32_t Amount = 0;  // the missing amount
  };
  struct SendPlayerGamestateSignal {
    bool Force = false;  // send at once instead of after the configured delay
  };
  struct CloudCommunicationErrorSignal {};
  struct MarkAsHackerSignal {};
  struct GetPlayerInventorySignal {};
};

}  // namespace game
