#pragma once
// BackendAmounts: the backend counts in 64-bit integers, the game in 32-bit ones; values out of range are
// clamped rather than wrapped.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

class BackendAmounts {
 public:
  static int ToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  static uint32_t ToUint32(int64_t value) {
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()));
  }
};

}  // namespace game
