#pragma once
// CurrencyType: the two virtual currencies; their backend codes are "C0" (coins) and "C1" (gold).

namespace game {

enum class CurrencyType { Coins = 1, Gold = 2 };

}  // namespace game
