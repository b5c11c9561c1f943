#pragma once
// CurrencyHelpers: the backend codes and display names of the two virtual currencies.

#include "game/base/CurrencyType.h"

#include <string>
#include <string_view>

namespace game {

class CurrencyHelpers {
 public:
  using CurrencyType = ::game::CurrencyType;

  static constexpr const char* kCoinsId = "C0";
  static constexpr const char* kGoldId = "C1";

  // "C0" for coins, "C1" for gold, "null" for anything else.
  static std::string CurrencyToId(CurrencyType type);
  // "Coins" for "C0", "Diamonds" for "C1" (gold is shown under that name), "null" for anything else.
  static std::string CurrencyIdToName(std::string_view id);
};

}  // namespace game
