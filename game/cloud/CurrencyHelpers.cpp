/*
 * Translates currencies to backend codes and codes to display names by direct comparison.
 */
#include "game/cloud/CurrencyHelpers.h"

namespace game {

std::string CurrencyHelpers::CurrencyToId(CurrencyType type) {
  switch (type) {
    case CurrencyType::Coins:
      return kCoinsId;
    case CurrencyType::Gold:
      return kGoldId;
  }
  // Any value outside the two cases gets the literal text "null", not an empty string.
  return "null";
}

std::string CurrencyHelpers::CurrencyIdToName(std::string_view id) {
  if (id == kCoinsId) return "Coins";
  if (id == kGoldId) return "Diamonds";
  return "null";
}

}  // namespace game
