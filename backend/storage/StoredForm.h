#pragma once
// StoredForm: how every store writes what is not a plain column: new player ids and the price and bundle
// lists of catalogue items. Shared so that each store makes the same ids and reads the other's lists.

#include "backend/api/Messages.h"

#include <string>
#include <vector>

namespace backend {

class StoredForm {
 public:
  // A random 8-character id that reads well on a leaderboard (no I, L, O or U).
  static std::string NewPlayerId();
  static std::string AmountsText(const std::vector<CurrencyAmount>& amounts);
  static std::vector<CurrencyAmount> AmountsFromText(const std::string& text);
};

}  // namespace backend
